#include "editing/file_watch.h"

#include <system_error>
#include <utility>

namespace velmoro::editing {

namespace {

QString path_text(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

}  // namespace

FileWatch::FileWatch(std::filesystem::path path, QObject* parent)
    : QObject(parent), path_(std::move(path)) {
    settle_.setSingleShot(true);
    settle_.setInterval(SETTLE_MS);
    QObject::connect(&settle_, &QTimer::timeout, &settle_, [this] {
        arm();
        Q_EMIT changed();
    });
    const auto changed = [this] {
        arm();
        settle_.start();
    };
    QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged, &settle_, changed);
    QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, &settle_, changed);
    arm();
}

void FileWatch::arm() {
    // The directory above is watched only while the file's own directory is missing: it hears
    // that directory made again (deleted, the watch on it went with it), and is left alone
    // otherwise, since it may be a busy place where every new entry would wake us.
    const std::filesystem::path directory = path_.parent_path();
    std::error_code error;
    const bool directory_there = std::filesystem::is_directory(directory, error);
    const auto watch = [this](const std::filesystem::path& watched, bool wanted) {
        std::error_code missing;
        const QString text = path_text(watched);
        const bool watching =
            watcher_.files().contains(text) || watcher_.directories().contains(text);
        if (wanted && !watching && !watched.empty() && std::filesystem::exists(watched, missing)) {
            watcher_.addPath(text);
        } else if (!wanted && watching) {
            watcher_.removePath(text);
        }
    };
    watch(directory.parent_path(), !directory_there);
    watch(directory, true);
    watch(path_, true);
}

}  // namespace velmoro::editing
