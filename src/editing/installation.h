#pragma once
// Where the program and the bot's installation stand, and the wording of a system error, for
// the run's start (src/app) and the About box, which may not ask the store themselves.

#include <filesystem>
#include <string>
#include <system_error>

namespace velmoro::editing {

/// The folder that holds the running program.
[[nodiscard]] std::filesystem::path executable_dir();

/// True when `executable_dir` is a folder named `temp_utils_ui`, the place a bot's
/// installation keeps the editor.
[[nodiscard]] bool in_bot_installation(const std::filesystem::path& executable_dir);

/// Whether `config_path` is the file a copy of the editor in `executable_dir` edits unasked
/// (the bot's own config/bot_config.toml beside `temp_utils_ui`), rather than one named by
/// --config or remembered from an earlier run.
[[nodiscard]] bool is_installation_config(const std::filesystem::path& config_path,
                                          const std::filesystem::path& executable_dir);

/// The file a copy of the editor inside a bot's installation (`.../temp_utils_ui/`) edits;
/// makes the installation's `config/` when it is missing.
[[nodiscard]] std::filesystem::path bot_installation_config(
    const std::filesystem::path& executable_dir);

/// A system error in Chinese, with the system's English after it in parentheses.
[[nodiscard]] std::string system_reason(const std::error_code& error);

}  // namespace velmoro::editing
