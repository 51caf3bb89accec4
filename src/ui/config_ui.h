#pragma once
// The editor's main window. Its methods are the user's operations: each asks the editing
// session, which owns the tree, the state last saved, the field registry and the file work, and
// turns what the session reports into the message boxes, questions and status texts the user
// sees. The panels, field editors and dialogs are classes of their own that it drives.

#include <QMainWindow>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "document/config_value.h"
#include "editing/editing_session.h"
#include "editing/field_registry.h"
#include "ui/common/appearance.h"

class QCheckBox;
class QDialog;
class QLabel;
class QPushButton;
class QScrollArea;

namespace velmoro::ui {

class CategoryPages;
class CategoryPanel;
class FieldBuilder;
class FileOperations;
class FileChangedBar;
class OutsideChanges;
class MarkKeeper;
class Prompts;
class Toolbar;
class UndoSteps;

class ConfigUI : public QMainWindow {
    Q_OBJECT
  public:
    /// Loads `config_path` (or starts from the blank tree after telling the user) and builds
    /// the window around it. Every question and message goes through `prompts`.
    ConfigUI(std::filesystem::path config_path, Prompts& prompts, QWidget* parent = nullptr);
    ~ConfigUI() override;

    // --- Categories ---
    /// Shows the fields of `category` in the content panel: built from the tree the first
    /// time, then as they were left.
    void show_category(const std::string& category);
    [[nodiscard]] const std::optional<std::string>& active_category() const {
        return active_category_;
    }

    // --- Placement ---
    void center_window();
    /// Gives `dialog` the size `width` × `height`, centres it over this window and makes it
    /// application-modal without blocking the caller.
    void place_dialog(QDialog* dialog, int width, int height);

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
    bool on_field_change(const document::Path& path);
    bool check_unsaved_changes();
    /// Asks about unsaved edits, then loads the file.
    void reload_config();
    /// Loads the file without asking: after a restore or an import, which asked before they
    /// replaced it. False when it could not be loaded (the editor then keeps its state).
    bool load_replaced_file();
    /// While one lives, a field that loses the focus or a box that is toggled neither saves
    /// nor marks: for the moments when the fields no longer stand for what the file holds.
    class FieldChangesPaused {
      public:
        explicit FieldChangesPaused(ConfigUI& window)
            : window_(window), was_enabled_(window.field_changes_enabled_) {
            window_.field_changes_enabled_ = false;
        }
        ~FieldChangesPaused() { window_.field_changes_enabled_ = was_enabled_; }
        FieldChangesPaused(const FieldChangesPaused&) = delete;
        FieldChangesPaused& operator=(const FieldChangesPaused&) = delete;

      private:
        ConfigUI& window_;
        bool was_enabled_;
    };
    /// The window's close request: closes only when nothing unsaved would be lost.
    bool on_closing();

    // --- Backups (worded by FileOperations) ---
    bool backup_config();
    void view_backups();
    bool restore_backup(const std::filesystem::path& backup_path);

    // --- Search ---
    void show_search_dialog();
    /// Closes `dialog` (when given) and shows `section` when it is a category.
    void goto_config_item(const std::string& section, QDialog* dialog);
    /// The same for the section of the setting at `path`, then brings the setting's editor
    /// (for a table, the first field inside it) into view, focused and briefly highlighted.
    void goto_config_item(const document::Path& path, QDialog* dialog);

    // --- Import and export (worded by FileOperations), about ---
    void show_import_export_menu();
    /// True when a copy was written, false when it failed, nothing when the user stopped.
    std::optional<bool> export_config(QDialog* parent_window);
    /// True when the configuration file was replaced, false when it failed, nothing when the
    /// user stopped.
    std::optional<bool> import_config(QDialog* parent_window);
    void show_about();

    // --- State, for the operations' dialogs and for tests ---
    [[nodiscard]] const editing::EditingSession& session() const { return session_; }
    [[nodiscard]] const document::Table& config_data() const { return session_.tree(); }
    [[nodiscard]] const std::string& original_config() const { return session_.saved_snapshot(); }
    [[nodiscard]] const editing::FieldRegistry& config_vars() const { return session_.fields(); }
    [[nodiscard]] bool auto_save() const { return auto_save_; }
    [[nodiscard]] const std::filesystem::path& config_path() const {
        return session_.config_path();
    }
    [[nodiscard]] QLabel* status_label() const { return status_label_; }
    [[nodiscard]] CategoryPanel* category_panel() const { return category_frame_; }
    [[nodiscard]] QScrollArea* content_frame() const { return content_frame_; }
    [[nodiscard]] QCheckBox* auto_save_box() const { return auto_save_box_; }
    /// "保留注释": saves rewrite only what changed; remembered between runs.
    [[nodiscard]] QCheckBox* keep_comments_box() const { return keep_comments_box_; }
    /// "saveButton", "reloadButton", "backupButton", "backupsButton", "importExportButton",
    /// "aboutButton".
    [[nodiscard]] QPushButton* toolbar_button(const QString& object_name) const;
    [[nodiscard]] Prompts& prompts() const { return prompts_; }
    [[nodiscard]] FileChangedBar* file_changed_bar() const;
    [[nodiscard]] MarkKeeper& mark_keeper() const { return *marks_; }
    [[nodiscard]] UndoSteps& undo_steps() const { return *undo_; }

    void set_status(const QString& text);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    Toolbar* create_toolbar();
    QWidget* create_split_view();
    void create_category_list();
    /// Lists the tree's sections again when they are not those listed: a reload can bring a
    /// file that was mended, or that has other sections.
    void refresh_category_list();
    void apply_mode(Mode mode);
    [[nodiscard]] bool has_category(const std::string& section) const;
    /// Shows the field at `path` with its invalid mark and gives it the focus, switching to its
    /// category (with what was typed there) when another is shown.
    // By value: showing the category rebuilds the fields, and a caller's path is often theirs.
    void bring_into_view(document::Path path);

    editing::EditingSession session_;
    Prompts& prompts_;
    std::unique_ptr<OutsideChanges> outside_changes_;
    std::unique_ptr<FileOperations> files_;

    bool auto_save_ = false;
    // The last save wrote the whole document although comments were to be kept: its status
    // line stays instead of the auto-save's.
    bool comments_lost_ = false;
    bool field_changes_enabled_ = true;
    std::optional<std::string> active_category_;
    std::unique_ptr<FieldBuilder> field_builder_;
    Mode mode_ = Mode::Light;

    Toolbar* toolbar_ = nullptr;
    CategoryPanel* category_frame_ = nullptr;
    QScrollArea* content_frame_ = nullptr;
    QLabel* status_label_ = nullptr;
    QCheckBox* auto_save_box_ = nullptr;
    QCheckBox* keep_comments_box_ = nullptr;
    MarkKeeper* marks_ = nullptr;
    std::unique_ptr<UndoSteps> undo_;
    // Last, so that the pages waiting outside the window go first, while all their editors'
    // hooks reach is still there.
    std::unique_ptr<CategoryPages> pages_;
};

}  // namespace velmoro::ui
