#pragma once
// The window's side of changes made to the configuration file by other programs: the bar that
// tells of them. What counts as a change is DiskState's to say; the editing session keeps it
// current as it loads, writes and replaces the file, and the file work calls refresh after each.

#include <QObject>
#include <QPointer>
#include <filesystem>

#include "editing/disk_state.h"
#include "editing/file_watch.h"

class QWidget;

namespace velmoro::ui {

class FileChangedBar;

class OutsideChanges : public QObject {
    Q_OBJECT
  public:
    /// Watches `config_path`, judged by `disk`.
    OutsideChanges(const std::filesystem::path& config_path, editing::DiskState& disk);

    /// The bar, made on first call under `parent` and hidden until there is something to tell.
    FileChangedBar* bar(QWidget* parent = nullptr);

    /// Shows or hides the bar by what the file holds now.
    void refresh();

  Q_SIGNALS:
    /// The bar's "重新加载".
    void reload_requested();
    /// The bar's "忽略": what it means for the next save, for the status line.
    void status_changed(const QString& text);

  private:
    editing::DiskState& disk_;
    editing::FileWatch watch_;
    QPointer<FileChangedBar> bar_;  // the window deletes it, before this goes
};

}  // namespace velmoro::ui
