#pragma once
// The backup browser: every backup copy, newest first, each with a "恢复" button, and under the
// list what restoring the selected copy would change.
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
class BackupRowDelegate;
class ItemModel;

class BackupBrowser : public QDialog {
    Q_OBJECT
  public:
    /// The comparison panel's text for a backup: what restoring it would change.
    using CompareAction = std::function<QString(const std::filesystem::path&)>;

    /// The columns of `view()`: time, file name, and the "恢复" button.
    enum Column { TIME_COLUMN = 0, NAME_COLUMN = 1, BUTTON_COLUMN = 2 };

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

    [[nodiscard]] QTableView* view() const { return view_; }
    [[nodiscard]] QLabel* heading() const { return heading_; }
    [[nodiscard]] QPushButton* close_button() const { return close_button_; }
    [[nodiscard]] QPlainTextEdit* comparison() const { return comparison_; }
    /// The differing settings: the change, then "恢复此项" or the reason it cannot.
    [[nodiscard]] QTableView* items() const { return items_view_; }

  Q_SIGNALS:
    /// "恢复" of a backup.
    void restore_requested(const std::filesystem::path& backup_path);
    /// "恢复此项": one setting's value from the backup is to go into the editor.
    void item_restore_requested(const document::Path& path, const editing::FieldHolder& content);

  protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void request_restore(int row);
    void show_comparison(int row);
    [[nodiscard]] int selected_row() const;
    void apply_mode(Mode mode);

    CompareAction compare_;
    ItemsAction items_;
    Mode mode_;
    BackupModel* model_;
    BackupRowDelegate* delegate_;
    QLabel* heading_;
    QTableView* view_;
    QPlainTextEdit* comparison_;
    ItemModel* item_model_;
    QTableView* items_view_;
    QPushButton* close_button_;
};

}  // namespace velmoro::ui
