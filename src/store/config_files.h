#pragma once
// Where the bot's configuration lives, and moving it between disk and memory.
//
// Every function that reports to the console does so with one line on standard output, in the
// words the operator of the bot knows from the console; the callers decide what the window
// shows. Every write of the configuration file or of a backup replaces the file atomically:
// a failure at any moment leaves the old file or the new one whole, never a partial one.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "document/config_value.h"
#include "store/store_error.h"

namespace velmoro::store {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

/// The root of the bot's installation for an executable in `executable_dir`: its parent when
/// the directory is named `temp_utils_ui`, the directory itself otherwise. Creates the `config`
/// directory inside it when missing; throws StoreError when that fails.
[[nodiscard]] fs::path root_dir_for(const fs::path& executable_dir);

/// True when `executable_dir` is a folder named `temp_utils_ui`, the place a bot's installation
/// keeps the editor beside its config/ directory.
[[nodiscard]] bool in_bot_installation(const fs::path& executable_dir);

/// The folder that holds the running executable; empty when the system cannot tell.
[[nodiscard]] fs::path executable_dir();

/// `root_dir_for` the running executable (or for `executable_dir` when given). Never fails: on
/// any failure it prints "获取根目录路径失败: {e}" and returns the current working directory.
[[nodiscard]] fs::path get_root_dir(const std::optional<fs::path>& executable_dir = std::nullopt);

/// root/config/bot_config.toml
[[nodiscard]] fs::path config_path_for(const fs::path& root);

/// root/config/old, where backup copies go.
[[nodiscard]] fs::path backup_dir_for(const fs::path& config_path);

/// The configuration read from `config_path`; throws StoreError describing the file and the
/// reason (missing, unreadable, not UTF-8, not TOML with line and column, too deep).
[[nodiscard]] document::Table read_config(const fs::path& config_path);

/// The configuration at `config_path`, or an empty table when there is nothing usable, after
/// printing "配置文件不存在: {path}" or "加载配置失败: {e}".
[[nodiscard]] document::Table load_config(const fs::path& config_path);

/// Copies the configuration file's text into the backup directory as
/// bot_config_YYYYMMDD_HHMMSS.toml.bak (local time of `now`) and returns the copy's path.
/// An existing backup with other content is never replaced: the copy then takes the next free
/// name bot_config_YYYYMMDD_HHMMSS_N.toml.bak; one with the same content is reused as it is.
/// Throws StoreError (the file is not UTF-8, the directory cannot be made, the disk is full).
fs::path make_backup_copy(const fs::path& config_path, Clock::time_point now = Clock::now());

/// Writes the tree to `config_path` after a backup copy of the file there (if any). The text
/// is read back and compared with the tree before it replaces the file. Returns false after
/// printing "保存配置失败: {e}" when anything fails; the file is then as it was.
bool save_config(const document::Table& config_data, const fs::path& config_path,
                 Clock::time_point now = Clock::now());

}  // namespace velmoro::store
