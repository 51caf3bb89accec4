#pragma once
// The backup browser: every backup copy, newest first, each with a "恢复" button.
//
// A model and a view rather than a widget per row: with auto-save on, every field left writes
// a backup, so the directory grows to thousands of files and the browser must still open at
// once and scroll smoothly.

#include <QDialog>
#include <filesystem>
#include <functional>
#include <vector>

#include "store/backup_list.h"

class QTableView;

namespace velmoro::ui {

class BackupBrowser : public QDialog {
    Q_OBJECT
public:
    using RestoreAction = std::function<void(const std::filesystem::path&)>;

    BackupBrowser(std::vector<store::BackupFile> backups, RestoreAction restore,
                  QWidget* parent = nullptr);

    [[nodiscard]] QTableView* view() const { return view_; }

private:
    QTableView* view_;
};

}  // namespace velmoro::ui
