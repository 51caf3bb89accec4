#pragma once
// Which configuration file a run edits, decided before the window is built.
//
// A bot's installation keeps the editor in temp_utils_ui/ beside config/, and there the file is
// config/bot_config.toml as it always was. An installed copy (/usr/bin) has no such neighbour:
// it edits the last file it opened, and asks for one the first time. --config names the file
// outright, wherever the program sits.

#include <filesystem>
#include <optional>

class QSettings;

namespace velmoro::ui {

class Prompts;

/// The settings key under which an installed copy remembers the last file it opened.
inline constexpr const char* LAST_CONFIG_KEY = "last_config_file";

/// The file to edit: `config_option` when given (already checked); in a bot's installation
/// (`executable_dir` named temp_utils_ui) root/config/bot_config.toml, creating config/ as the
/// bot's layout wants; otherwise the file remembered in `settings` while it still exists, else
/// the one the user picks in a file dialog. An installed copy remembers the file it settles on
/// when the file exists. Nothing when the user cancels the dialog.
[[nodiscard]] std::optional<std::filesystem::path> locate_config_file(
    const std::optional<std::filesystem::path>& config_option,
    const std::filesystem::path& executable_dir, QSettings& settings, Prompts& prompts);

}  // namespace velmoro::ui
