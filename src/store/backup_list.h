#pragma once
// The backup copies that the browser lists.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "document/backup_file.h"
#include "document/result.h"
#include "store/store_boundary.h"

namespace velmoro::store {

using document::BackupFile;

/// How every backup copy's name begins and ends; between them its time, as backup_stamp_of reads.
inline constexpr std::string_view BACKUP_PREFIX = "bot_config_";
inline constexpr std::string_view BACKUP_SUFFIX = ".toml.bak";

/// Whether a file name is a backup copy's: BACKUP_PREFIX ... BACKUP_SUFFIX.
[[nodiscard]] bool is_backup_name(std::string_view name);

/// Every file in `backup_dir` whose name starts with "bot_config_" and ends with ".toml.bak",
/// newest first by modification time; files of equal time keep the order of the listing.
/// Throws std::filesystem::filesystem_error when the directory cannot be listed.
[[nodiscard]] std::vector<BackupFile> list_backups(const std::filesystem::path& backup_dir);

/// `list_backups` after creating `backup_dir` when it is missing, with each copy's marks from the
/// folder's index, or why the listing failed.
[[nodiscard]] document::Result<std::vector<BackupFile>> find_backups(
    const std::filesystem::path& backup_dir);

}  // namespace velmoro::store
