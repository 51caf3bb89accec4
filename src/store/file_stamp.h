#pragma once
// Whether a file still holds the bytes that were read from it, told by its metadata alone.
//
// The outside-change check compares what the file holds with what the editor last loaded or
// wrote. Right after a load that cost a second read and hash of the whole file, for bytes the
// load had just read; the load now keeps the file's stamp, and the check reads the file only
// when the stamp no longer matches, or could not vouch for the bytes in the first place.
//
// A modification time alone cannot vouch: a copy keeps it (cp -p, a restored backup) and a
// coarse clock gives two writes within one tick the same one. The stamp holds the inode's change
// time as well, which no program can set, and counts only for a file whose last change was
// SETTLE_TIME before the read began: any later write then gives it a later change time, even on
// a file system that counts in whole seconds (FAT: two).

#include <chrono>
#include <filesystem>
#include <optional>

#include "document/result.h"
#include "store/store_boundary.h"

struct stat;

namespace velmoro::store {

/// How long a file must have been left alone before a read for its stamp to vouch for the bytes.
inline constexpr std::chrono::seconds SETTLE_TIME{3};

/// The stamp of the file that fstat or stat described, when it can vouch for bytes read from
/// it by a read that began at `read_began`: nothing when the file last changed less than
/// SETTLE_TIME before that, or after it by the clock.
[[nodiscard]] std::optional<document::FileStamp> vouching_stamp(
    const struct stat& info, std::chrono::system_clock::time_point read_began);

/// The stamp of the file at `path` now (following links, as a read does); nothing when there
/// is no file or it cannot be looked at.
[[nodiscard]] std::optional<document::FileStamp> file_stamp(const std::filesystem::path& path);

}  // namespace velmoro::store
