/*
 * Both ways of getting a stamp, from a stat taken around a read or from a path later on, go
 * through one conversion, so their fields are in the same units and can be compared.
 */
#include "store/file_stamp.h"

#include <sys/stat.h>

namespace velmoro::store {

using document::FileStamp;

namespace {

std::int64_t nanoseconds(const timespec& time) {
    // Widened before the multiplication, so the product is 64-bit even where time_t is narrower.
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

FileStamp stamp_of(const struct stat& info) {
    return FileStamp{.device = static_cast<std::uint64_t>(info.st_dev),
                     .inode = static_cast<std::uint64_t>(info.st_ino),
                     .size = static_cast<std::uint64_t>(info.st_size),
                     .modified_ns = nanoseconds(info.st_mtim),
                     .changed_ns = nanoseconds(info.st_ctim)};
}

}  // namespace

std::optional<FileStamp> vouching_stamp(const struct stat& info,
                                        std::chrono::system_clock::time_point read_began) {
    const FileStamp stamp = stamp_of(info);
    const std::int64_t settled_before = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                            (read_began - SETTLE_TIME).time_since_epoch())
                                            .count();
    // For a read begun at 10 s the limit is 7 s: a change at 6.9 s yields a stamp, one at exactly
    // 7 s or later yields none.
    if (stamp.changed_ns >= settled_before) {
        return std::nullopt;
    }
    return stamp;
}

std::optional<FileStamp> file_stamp(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    // No settling test here: even a file changed just now gets its stamp.
    return stamp_of(info);
}

}  // namespace velmoro::store
