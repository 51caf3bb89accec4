#pragma once
// The window's file work: saving (by the button, by auto-save, before an export), the
// unsaved-changes question, reload, the manual backup, the backup browser and its restore,
// import and export. Each asks the editing session and turns what it reports into the message
// boxes, questions and status texts the user sees. The toolbar, the shortcuts and the
// outside-change bar connect to it directly; what the window must redraw after it is told by
// signals, so that this side never reaches into the window's panels.

#include <QObject>
#include <QPointer>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "document/path.h"
#include "editing/editing_session.h"
#include "editing/field_registry.h"

class QDialog;
class QString;
class QWidget;

namespace velmoro::editing {
class EditingSession;
}

namespace velmoro::ui {

class BackupBrowser;
class OutsideChanges;
class Prompts;
class UpgradePreview;

class FileOperations : public QObject {
    Q_OBJECT
  public:
    /// Works on `session`'s file; every box and dialog opens over `window`.
    FileOperations(editing::EditingSession& session, Prompts& prompts, QWidget& window);
    ~FileOperations() override;

    // --- Saving and the unsaved-changes guard ---
    /// Who asks for a save: it decides whether an unchanged tree is written, whether the user
    /// is asked before another program's change is overwritten, and how the result is told.
    enum class SaveCall {
        Button,    // with messages; writes only what changed; asks before overwriting
        AutoSave,  // silent; writes only what changed; never overwrites an outside change
        Export,    // silent; writes even when nothing changed; asks before overwriting
    };
    editing::SaveResult::Outcome save(SaveCall call);
    /// With messages: the save button. Silent: auto-save.
    bool save_config(bool show_message = true);
    /// Auto-saves after a field's change when auto-save is on; false when that save failed.
    bool field_changed(const document::Path& path);
    /// True when the caller may go on: nothing unsaved, or the user chose to save (and it
    /// saved) or to drop the edits. With `blocked_title`, a field whose text does not convert
    /// is named in an error box of that title; without it, it is only shown.
    bool check_unsaved_changes(const QString& blocked_title = QString());
    /// Asks about unsaved edits, then loads the file.
    void reload_config();
    /// Loads the file without asking: after a restore or an import, which asked before they
    /// replaced it. False when it could not be loaded (the editor then keeps its state).
    bool load_replaced_file();

    void set_auto_save(bool on) { auto_save_ = on; }
    [[nodiscard]] bool auto_save() const { return auto_save_; }

    /// For good: the window closes, and hiding it must not save once more (the user has
    /// answered the unsaved-changes question already).
    void stop_field_changes() { closing_ = true; }

    // --- Backups ---
    /// "手动备份": true when a copy was made; the index records it as made by hand.
    bool backup_config();
    void view_backups();
    /// "清理预览": what the retention rule would remove, and "立即清理".
    void show_cleanup_preview();
    /// "保留规则": the rule's numbers and off switch, remembered between runs.
    void show_retention_rule();
    /// Removes exactly the copies of `plan`, which the user has seen.
    void clean_up(const document::CleanupPlan& plan);
    /// True when the configuration file was replaced.
    bool restore_backup(const std::filesystem::path& backup_path);

    // --- Import and export ---
    void show_import_export_menu();
    /// True when a copy was written, false when it failed, nothing when the user stopped.
    std::optional<bool> export_config(QDialog* parent_window);
    /// True when the configuration file was replaced, false when it failed, nothing when the
    /// user stopped.
    std::optional<bool> import_config(QDialog* parent_window);

    // --- Upgrade to a new template ---
    /// Asks about unsaved edits, then for the new template, and opens the preview over
    /// `parent_window`; nothing when the user stopped, the file follows the template already
    /// or a file could not be read (each told in a box).
    UpgradePreview* upgrade_config(QDialog* parent_window);
    /// "应用": the backup copy, the write, the load; the status line then offers "撤销升级".
    bool apply_upgrade(UpgradePreview& preview);
    /// "选择旧模板": the preview planned again against the template the user picks.
    void choose_upgrade_base(UpgradePreview& preview);
    /// "撤销升级": the file as it was before the upgrade, byte for byte, loaded.
    bool undo_upgrade();

    /// The watch on the file and the bar that tells of other programs' changes.
    [[nodiscard]] OutsideChanges& outside_changes() const { return *outside_changes_; }

  Q_SIGNALS:
    void status_changed(const QString& text);
    /// A save wrote the file: the fields now stand for what it holds.
    void saved();
    /// The file was loaded again (reload, restore, import): the fields start afresh.
    void file_loaded();
    /// The field at `path` holds what stops a save or a close; the user must see it.
    void field_to_show(const document::Path& path);
    /// "恢复此项" in the backup browser: `content` is to go into the field at `path` as an edit.
    void item_restore_requested(const document::Path& path, const editing::FieldHolder& content);
    /// Whether "撤销升级" is offered: from an upgrade's load to the next load or save.
    void upgrade_undo_offered(bool offered);

  private:
    /// Where a message box belongs: over the open dialog, if there is one.
    [[nodiscard]] QWidget* box_parent();

    /// A backup copy with `marks`, telling how it went in boxes and the status line.
    bool make_backup(const document::BackupMarks& marks);
    /// After a save's backup copy: asks before the folder's first cleanup, and gives what the
    /// status line is to add ("，已按保留规则删除 3 个旧备份") or nothing.
    QString after_retention(const editing::SaveResult::Retention& retention);
    /// The open browser lists the copies as they are now.
    void refresh_browser();
    void set_marks(const std::filesystem::path& backup_path, const document::BackupMarks& marks);

    /// Loads the file a restore or an import has put in place, then tells so.
    void load_and_tell(const QString& done_title, const QString& done_text, QWidget* parent);
    /// What follows a load: the fields start afresh, or the box says why the file did not load.
    bool took_load(const editing::LoadReport& loaded);

    editing::EditingSession& session_;
    Prompts& prompts_;
    QWidget& window_;
    std::unique_ptr<OutsideChanges> outside_changes_;
    QPointer<BackupBrowser> browser_;  // while open: its list follows the restores made from it

    /// The copy the last upgrade made, while "撤销升级" is offered.
    std::optional<std::filesystem::path> upgrade_backup_;
    QPointer<QDialog> upgrade_menu_;

    bool auto_save_ = false;
    // The last save wrote the whole document although comments were to be kept: its status
    // line stays instead of the auto-save's.
    bool comments_lost_ = false;
    // The snapshot of the settings whose save the user would not let drop the file's comments:
    // auto-save does not ask again until they change.
    std::string comments_kept_for_;
    // What the last save's retention rule did, for the status line after it.
    QString retention_note_;
    bool closing_ = false;
};

}  // namespace velmoro::ui
