#pragma once
// Whole-file reading and atomic replacement.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "store/file_stamp.h"
#include "store/store_boundary.h"
#include "store/store_error.h"

namespace velmoro::store {

/// The largest file the store reads. A bot's configuration is a few dozen KiB (the sample is
/// 5 KiB); a 50 MB one took 24 s and 1.7 GB to load, and /dev/zero never ends. Bigger files are
/// refused with this limit named in the reason.
inline constexpr std::size_t MAX_FILE_SIZE = std::size_t{64} << 20;

/// The whole file as text; throws StoreError when it cannot be read, is not a regular file
/// (a directory, a FIFO, a device: refused without blocking), is bigger than MAX_FILE_SIZE or is
/// not UTF-8.
[[nodiscard]] std::string read_text_file(const std::filesystem::path& path);

/// What read_stamped_file read: the bytes, and the stamp of the file they came from when that
/// vouches for them (vouching_stamp).
struct StampedBytes {
    std::string bytes;
    std::optional<document::FileStamp> stamp;
};

/// The whole file, refused as read_text_file refuses it except that its bytes are not checked to
/// be UTF-8, for a read that began at `read_began`; the stamp is as fstat gave it on the
/// descriptor read from. For a reader whose parser checks the bytes anyway (check_utf8_text).
[[nodiscard]] StampedBytes read_stamped_file(const std::filesystem::path& path,
                                             std::chrono::system_clock::time_point read_began);

/// Throws read_text_file's StoreError when `bytes`, read from `path`, are not UTF-8.
void check_utf8_text(const std::filesystem::path& path, std::string_view bytes);

/// Replaces `target` with `bytes` atomically (a temporary file in the same directory, flushed,
/// renamed over it), after removing stale temporary files of earlier writes to it. An existing
/// target keeps its permission bits; a symbolic link stays and
/// its target file is replaced. Throws StoreError.
void write_file_atomically(const std::filesystem::path& target, std::string_view bytes);

/// Throws StoreError, with the system's reason, when `write_file_atomically(target, ...)` would
/// be refused for want of permission: a read-only target, or a folder where no file can be made.
void check_replaceable(const std::filesystem::path& target);

/// Removes from `directory` the temporary files that interrupted atomic writes left for targets
/// whose names `is_target` accepts. One that a running writer (another editor, say) is still
/// writing is kept. Never fails: what cannot be removed stays.
void remove_stale_temporaries(const std::filesystem::path& directory,
                              const std::function<bool(std::string_view)>& is_target);

/// Puts a byte copy of `source` at `target` atomically, with the source's modification time and
/// permission bits, and gives the bytes copied. Throws StoreError, leaving `target` as it was,
/// also when both name the same file.
std::string copy_file_atomically(const std::filesystem::path& source,
                                 const std::filesystem::path& target);

}  // namespace velmoro::store
