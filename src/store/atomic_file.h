#pragma once
// Whole-file reading and atomic replacement.

#include <filesystem>
#include <string>
#include <string_view>

#include "store/store_error.h"

namespace velmoro::store {

/// The whole file as text; throws StoreError when it cannot be read or is not UTF-8.
[[nodiscard]] std::string read_text_file(const std::filesystem::path& path);

/// Replaces `target` with `bytes` atomically (a temporary file in the same directory, flushed,
/// renamed over it). An existing target keeps its permission bits; a symbolic link stays and
/// its target file is replaced. Throws StoreError.
void write_file_atomically(const std::filesystem::path& target, std::string_view bytes);

/// Puts a byte copy of `source` at `target` atomically, with the source's modification time and
/// permission bits. Throws StoreError, leaving `target` as it was, also when both name the same
/// file.
void copy_file_atomically(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace velmoro::store
