#include "editing/file_watch.h"

#include <system_error>
#include <utility>

namespace velmoro::editing {

namespace {

QString path_text(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

}  // namespace

FileWatch::FileWatch(std::filesystem::path path, std::function<void()> on_change)
    : path_(std::move(path)), on_change_(std::move(on_change)) {
    settle_.setSingleShot(true);
    settle_.setInterval(SETTLE_MS);
    QObject::connect(&settle_, &QTimer::timeout, &settle_, [this] {
        arm();
        on_change_();
    });
    const auto changed = [this] {
        arm();
        settle_.start();
    };
    QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged, &settle_, changed);
    QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, &settle_, changed);
    const std::filesystem::path directory = path_.parent_path();
    if (!directory.empty()) {
        watcher_.addPath(path_text(directory));
    }
    arm();
}

void FileWatch::arm() {
    std::error_code error;
    const QString file = path_text(path_);
    if (std::filesystem::exists(path_, error) && !watcher_.files().contains(file)) {
        watcher_.addPath(file);
    }
}

}  // namespace velmoro::editing
