#pragma once
// The backup copies that the browser lists.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "store/store_result.h"

namespace velmoro::store {

/// One backup copy. Its path is held as one text, directory and name together: made for every
/// copy in the directory, a std::filesystem::path (which splits itself into components when
/// made) and a separate name cost the listing three times the user time of everything else.
struct BackupFile {
    std::string path_text;     // the backup directory, "/", the file name
    std::size_t name_start{};  // where the file name begins in `path_text`
    std::chrono::system_clock::time_point modified;

    [[nodiscard]] std::filesystem::path path() const { return path_text; }
    [[nodiscard]] std::string_view file_name() const {
        return std::string_view(path_text).substr(name_start);
    }
};

/// Whether a file name is a backup copy's: "bot_config_" ... ".toml.bak".
[[nodiscard]] bool is_backup_name(std::string_view name);

/// Every file in `backup_dir` whose name starts with "bot_config_" and ends with ".toml.bak",
/// newest first by modification time; files of equal time keep the order of the listing.
/// Throws std::filesystem::filesystem_error when the directory cannot be listed.
[[nodiscard]] std::vector<BackupFile> list_backups(const std::filesystem::path& backup_dir);

/// `list_backups` after creating `backup_dir` when it is missing, or why either failed.
[[nodiscard]] Result<std::vector<BackupFile>> find_backups(const std::filesystem::path& backup_dir);

}  // namespace velmoro::store
