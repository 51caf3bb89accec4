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

#include "editing/results.h"
#include "ui/common/appearance.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace velmoro::ui {

class BackupModel;
class BackupRowDelegate;

class BackupBrowser : public QDialog {
    Q_OBJECT
  public:
    using RestoreAction = std::function<void(const std::filesystem::path&)>;
    /// The comparison panel's text for a backup: what restoring it would change.
    using CompareAction = std::function<QString(const std::filesystem::path&)>;

    /// The columns of `view()`: time, file name, and the "恢复" button.
    enum Column { TIME_COLUMN = 0, NAME_COLUMN = 1, BUTTON_COLUMN = 2 };

    BackupBrowser(std::vector<editing::BackupFile> backups, RestoreAction restore,
                  CompareAction compare, QWidget* parent = nullptr);

    /// Restores the backup shown in `row`, as its "恢复" button does. The button, a double click
    /// and Return call this once the click has been handled, so that the restore's message
    /// boxes never run inside the view's own mouse handling.
    void restore_row(int row);
    /// Lists `backups` instead, keeping the selected copy selected while it is listed.
    void set_backups(std::vector<editing::BackupFile> backups);

    [[nodiscard]] QTableView* view() const { return view_; }
    [[nodiscard]] QLabel* heading() const { return heading_; }
    [[nodiscard]] QPushButton* close_button() const { return close_button_; }
    [[nodiscard]] QPlainTextEdit* comparison() const { return comparison_; }

  protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void request_restore(int row);
    void show_comparison(int row);
    [[nodiscard]] int selected_row() const;
    void apply_mode(Mode mode);

    RestoreAction restore_;
    CompareAction compare_;
    Mode mode_;
    BackupModel* model_;
    BackupRowDelegate* delegate_;
    QLabel* heading_;
    QTableView* view_;
    QPlainTextEdit* comparison_;
    QPushButton* close_button_;
};

}  // namespace velmoro::ui
