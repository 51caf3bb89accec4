#pragma once
// The window's file operations beyond save and reload: the manual backup, the backup browser and
// its restore, import and export. Each asks the editing session and turns what it reports into
// the message boxes, questions and status texts the user sees; the window's own save, check and
// reload run where these operations need them.

#include <QPointer>
#include <filesystem>
#include <optional>

class QDialog;
class QString;
class QWidget;

namespace velmoro::editing {
class EditingSession;
}

namespace velmoro::ui {

class BackupBrowser;
class ConfigUI;
class OutsideChanges;
class Prompts;

class FileOperations {
  public:
    FileOperations(ConfigUI& window, editing::EditingSession& session, Prompts& prompts,
                   OutsideChanges& outside_changes);

    /// True when a copy was made.
    bool backup_config();
    void view_backups();
    /// True when the configuration file was replaced.
    bool restore_backup(const std::filesystem::path& backup_path);

    void show_import_export_menu();
    /// True when a copy was written, false when it failed, nothing when the user stopped.
    std::optional<bool> export_config(QDialog* parent_window);
    /// True when the configuration file was replaced, false when it failed, nothing when the
    /// user stopped.
    std::optional<bool> import_config(QDialog* parent_window);

  private:
    /// Where a message box belongs: over the open dialog, if there is one.
    [[nodiscard]] QWidget* box_parent();

    /// Loads the file that a restore or an import has just put in place, after their box.
    void load_replaced_file(const QString& done_title, const QString& done_text, QWidget* parent);

    ConfigUI& window_;
    editing::EditingSession& session_;
    Prompts& prompts_;
    OutsideChanges& outside_changes_;
    QPointer<BackupBrowser> browser_;  // while open: its list follows the restores made from it
};

}  // namespace velmoro::ui
