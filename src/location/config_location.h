#pragma once
// Where the configuration file is: the folder the program runs from, the rules of a bot's
// installation, and the places of the file and its backups that follow from them. Below the
// store and the editing session, and free of both, so that the run's start (src/app) and the
// About box ask here, while the window side may not include the store.
//
//     root_dir_for("/bots/a/temp_utils_ui")      "/bots/a" (config/ made there when missing)
//     config_path_for("/bots/a")                 "/bots/a/config/bot_config.toml"
//     backup_dir_for(".../config/bot_config.toml")  ".../config/old"

#include <filesystem>
#include <optional>

#include "document/result.h"

namespace velmoro::location {

namespace fs = std::filesystem;

/// The folder that holds the running executable; empty when the system cannot tell.
[[nodiscard]] fs::path executable_dir();

/// True when `executable_dir` is a folder named `temp_utils_ui`, the place a bot's installation
/// keeps the editor beside its config/ directory.
[[nodiscard]] bool in_bot_installation(const fs::path& executable_dir);

/// The file that a copy of the editor in `executable_dir` edits unasked when that folder is a
/// bot's `temp_utils_ui`: the installation's config/bot_config.toml. Nothing elsewhere. Creates
/// nothing.
[[nodiscard]] std::optional<fs::path> installation_config_path(const fs::path& executable_dir);

/// Whether `config_path` is the file a copy of the editor in `executable_dir` edits unasked
/// (the bot's own config/bot_config.toml beside `temp_utils_ui`), rather than one named by
/// --config or remembered from an earlier run; the same file by another spelling counts.
[[nodiscard]] bool is_installation_config(const fs::path& config_path,
                                          const fs::path& executable_dir);

/// The root of the bot's installation for an executable in `executable_dir`: its parent when
/// the directory is named `temp_utils_ui`, the directory itself otherwise. Makes the `config`
/// directory inside it when missing; the reason, naming the folder, when that fails.
[[nodiscard]] document::Result<fs::path> root_dir_for(const fs::path& executable_dir);

/// `root_dir_for` the running executable (or for `executable_dir` when given). Never fails: on
/// any failure it prints "获取根目录路径失败: {e}" and returns the current working directory.
[[nodiscard]] fs::path get_root_dir(const std::optional<fs::path>& executable_dir = std::nullopt);

/// root/config/bot_config.toml
[[nodiscard]] fs::path config_path_for(const fs::path& root);

/// The file a copy of the editor inside a bot's installation (`.../temp_utils_ui/`) edits;
/// makes the installation's `config/` when it is missing.
[[nodiscard]] fs::path bot_installation_config(const fs::path& executable_dir);

/// root/config/old, where backup copies go.
[[nodiscard]] fs::path backup_dir_for(const fs::path& config_path);

}  // namespace velmoro::location
