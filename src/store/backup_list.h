#pragma once
// The backup copies that the browser lists.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "store/store_result.h"

namespace velmoro::store {

struct BackupFile {
    std::filesystem::path path;
    std::string file_name;
    std::chrono::system_clock::time_point modified;
};

/// Every file in `backup_dir` whose name starts with "bot_config_" and ends with ".toml.bak",
/// newest first by modification time; files of equal time keep the order of the listing.
/// Throws std::filesystem::filesystem_error when the directory cannot be listed.
[[nodiscard]] std::vector<BackupFile> list_backups(const std::filesystem::path& backup_dir);

/// `list_backups` after creating `backup_dir` when it is missing, or why either failed.
[[nodiscard]] Result<std::vector<BackupFile>> find_backups(const std::filesystem::path& backup_dir);

}  // namespace velmoro::store
