#pragma once
// The backup browser: every backup copy, newest first, with its note and marks and a "恢复"
// button; under the list what restoring the selected copy would change, setting by setting with
// "恢复此项"; under that the selected copy's "加备注" and "永久保留", and "清理预览" and
// "保留规则" for the folder.
//
// A model and a view rather than a widget per row: with auto-save on, every field left writes
// a backup, so the directory grows to thousands of files and the browser must still open at
// once and scroll smoothly.

#include <QDialog>
#include <filesystem>
#include <functional>
#include <vector>

#include "document/backup_file.h"
#include "document/path.h"
#include "document/result.h"
#include "editing/backup_comparison.h"
#include "ui/common/appearance.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace velmoro::ui {

class BackupModel;
class ButtonCellTable;
class ItemModel;

class BackupBrowser : public QDialog {
    Q_OBJECT
  public:
    /// The comparison panel's text for a backup: what restoring it would change.
    using CompareAction = std::function<QString(const std::filesystem::path&)>;

    /// The columns of `view()`: time, file name, note and marks, and the "恢复" button.
    enum Column { TIME_COLUMN = 0, NAME_COLUMN = 1, MARK_COLUMN = 2, BUTTON_COLUMN = 3 };

    /// The comparison setting by setting, for the rows under the panel's text.
    using ItemsAction = std::function<editing::BackupComparison(const std::filesystem::path&)>;

    BackupBrowser(std::vector<document::BackupFile> backups, CompareAction compare,
                  QWidget* parent = nullptr);

    /// Lists every differing setting of the selected backup under the comparison text, each
    /// with "恢复此项" or why it cannot be brought back alone. The panel's text then comes
    /// from the same comparison.
    void set_item_comparison(ItemsAction items);
    /// Brings back the setting of `row` in the item list, as its "恢复此项" button does.
    void restore_item(int row);

    /// Restores the backup shown in `row`, as its "恢复" button does. The button, a double click
    /// and Return call this once the click has been handled, so that the restore's message
    /// boxes never run inside the view's own mouse handling.
    void restore_row(int row);
    /// Lists `backups` instead, keeping the selected copy selected while it is listed.
    void set_backups(std::vector<document::BackupFile> backups);
    /// The editor's edits were saved or dropped: no setting counts as taken from a backup any
    /// more, and the comparison is made again.
    void edits_settled();

    [[nodiscard]] QTableView* view() const;
    [[nodiscard]] QLabel* heading() const { return heading_; }
    [[nodiscard]] QPushButton* close_button() const { return close_button_; }
    [[nodiscard]] QPushButton* note_button() const { return note_button_; }
    [[nodiscard]] QPushButton* keep_button() const { return keep_button_; }
    [[nodiscard]] QPushButton* preview_button() const { return preview_button_; }
    [[nodiscard]] QPushButton* rule_button() const { return rule_button_; }
    [[nodiscard]] QPlainTextEdit* comparison() const { return comparison_; }
    /// The differing settings: the change, then "恢复此项" or the reason it cannot.
    [[nodiscard]] QTableView* items() const;

  Q_SIGNALS:
    /// "恢复" of a backup.
    void restore_requested(const std::filesystem::path& backup_path);
    /// "恢复此项": one setting's value from the backup is to go into the editor.
    void item_restore_requested(const document::Path& path, const editing::FieldHolder& content);
    /// "加备注" on the selected copy, which the index now marks with `marks`.
    void note_requested(const std::filesystem::path& backup_path,
                        const document::BackupMarks& marks);
    /// "永久保留" or "取消永久保留" on the selected copy: `marks` are what it is to have.
    void keep_requested(const std::filesystem::path& backup_path,
                        const document::BackupMarks& marks);
    /// "清理预览".
    void cleanup_preview_requested();
    /// "保留规则".
    void retention_rule_requested();

  protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void request_restore(int row);
    void show_comparison(int row);
    [[nodiscard]] int selected_row() const;
    /// The selected copy's buttons follow the selection.
    void update_copy_buttons();
    void apply_mode(Mode mode);

    CompareAction compare_;
    ItemsAction items_;
    Mode mode_;
    BackupModel* model_;
    QLabel* heading_;
    ButtonCellTable* view_;
    QPlainTextEdit* comparison_;
    ItemModel* item_model_;
    ButtonCellTable* items_view_;
    QPushButton* close_button_;
    QPushButton* note_button_;
    QPushButton* keep_button_;
    QPushButton* preview_button_;
    QPushButton* rule_button_;
};

}  // namespace velmoro::ui
