#pragma once
// Hears of changes to the configuration file while the editor is open, whoever made them.
//
// Qt's watcher follows a file's inode: an atomic replace (the editor's own saves, and most other
// programs' too) or a delete leaves it watching nothing. So the directory that holds the file is
// watched as well, and, while that directory is missing, the one above it; each is armed again
// after every change once it exists.

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <filesystem>

namespace velmoro::editing {

class FileWatch : public QObject {
    Q_OBJECT
  public:
    /// Waits this long after the last event of a burst (an atomic replace is several) before it
    /// calls back, so that one change is heard once and the file is read whole.
    static constexpr int SETTLE_MS = 100;

    /// Watches `path` and its directory.
    explicit FileWatch(std::filesystem::path path, QObject* parent = nullptr);

  Q_SIGNALS:
    /// On the event loop, after the file may have changed. Whether it really did, and whether
    /// it was the editor's own write, is for the receiver to tell by the file's content.
    void changed();

  private:
    void arm();

    std::filesystem::path path_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
};

}  // namespace velmoro::editing
