#pragma once
// The editor's main window: its layout, the category list, the fields of the category shown and
// their marks, search, undo and About. The file work (saving, reload, backups, import, export)
// is FileOperations', which the toolbar drives directly and which tells the window by signals
// what to redraw. The panels, field editors and dialogs are classes of their own. Its public
// functions are the user's operations; tests and benchmarks reach the rest through WindowSeam.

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
class CheckSummary;
class FieldBuilder;
class FileOperations;
class FileChangedBar;
class FindingLines;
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

    // --- Placement ---
    void center_window();
    /// Gives `dialog` the size `width` × `height`, centres it over this window and makes it
    /// application-modal without blocking the caller.
    void place_dialog(QDialog* dialog, int width, int height);

    // --- Closing ---
    /// The window's close request: closes only when nothing unsaved would be lost.
    bool on_closing();

    // --- Search ---
    void show_search_dialog();
    /// Closes `dialog` (when given) and shows `section` when it is a category.
    void goto_config_item(const std::string& section, QDialog* dialog);
    /// The same for the section of the setting at `path`, then brings the setting's editor
    /// (for a table, the first field inside it) into view, focused, with its invalid mark when
    /// its text does not convert. From a dialog (the search's "转到") it is also briefly
    /// highlighted and its text selected; without one (an undo, a refused close) it is not.
    void goto_config_item(const document::Path& path, QDialog* dialog);

    void show_about();

    // --- Checks ---
    /// "配置检查": every finding of the checks, each with "转到" to its field.
    void show_check_dialog();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    friend class WindowSeam;

    void set_status(const QString& text);
    Toolbar* create_toolbar();
    QWidget* create_split_view();
    void create_category_list();
    /// Lists the tree's sections again when they are not those listed: a reload can bring a
    /// file that was mended, or that has other sections.
    void refresh_category_list();
    void apply_mode(Mode mode);
    /// After a load has replaced the pages: the focus on a control a screen reader can name.
    void focus_after_load();
    [[nodiscard]] bool has_category(const std::string& section) const;

    editing::EditingSession session_;
    Prompts& prompts_;
    std::unique_ptr<FileOperations> files_;

    std::optional<std::string> active_category_;
    std::unique_ptr<FieldBuilder> field_builder_;
    Mode mode_ = Mode::Light;

    Toolbar* toolbar_ = nullptr;
    CategoryPanel* category_frame_ = nullptr;
    QScrollArea* content_frame_ = nullptr;
    QLabel* status_label_ = nullptr;
    QPushButton* undo_upgrade_button_ = nullptr;  // shown while an upgrade can be taken back
    CheckSummary* check_summary_ = nullptr;
    QCheckBox* auto_save_box_ = nullptr;
    QCheckBox* keep_comments_box_ = nullptr;
    MarkKeeper* marks_ = nullptr;
    FindingLines* finding_lines_ = nullptr;  // the checks' findings under their fields
    std::unique_ptr<UndoSteps> undo_;
    // Last, so that the pages waiting outside the window go first, while all their editors'
    // hooks reach is still there.
    std::unique_ptr<CategoryPages> pages_;
};

}  // namespace velmoro::ui
