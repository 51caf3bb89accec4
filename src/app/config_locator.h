#pragma once
// Which configuration file a run edits, decided before the window is built.
//
// A copy of the program anywhere but where it was installed is a bot's own, and edits the file
// beside it: config/bot_config.toml in its folder, or in the folder above a temp_utils_ui/,
// creating config/ as the bot's layout wants. Only the installed copy (the install prefix's
// bin/, fixed at build time) has no such neighbour: it edits the last file it opened, and asks
// for one the first time. --config names the file outright, for every copy.

#include <filesystem>
#include <optional>
#include <vector>

class QSettings;

namespace velmoro::ui {
class Prompts;
}

namespace velmoro::app {

using ui::Prompts;

/// The settings key under which an installed copy remembers the last file it opened.
inline constexpr const char* LAST_CONFIG_KEY = "last_config_file";

/// Where an installed copy of the program sits: the install prefix's bin/ of this build, and
/// /usr/bin, where the Debian package puts it.
[[nodiscard]] std::vector<std::filesystem::path> installed_program_dirs();

/// The file a run would edit without asking: `config_option` when given; for a copy in none
/// of `installed_dirs`, the file that its place gives (creating config/); for the installed
/// copy, the file remembered in `settings` while it still exists, else nothing.
[[nodiscard]] std::optional<std::filesystem::path> known_config_file(
    const std::optional<std::filesystem::path>& config_option,
    const std::filesystem::path& executable_dir,
    const std::vector<std::filesystem::path>& installed_dirs, const QSettings& settings);

/// The file to edit: `config_option` when given (already checked); for a copy in none of
/// `installed_dirs`, the file that its place gives (creating config/); for the installed copy,
/// the file remembered in `settings` while it still exists, else the one the user picks in a
/// file dialog. The installed copy remembers the file it settles on when the file exists.
/// Nothing when the user cancels the dialog.
[[nodiscard]] std::optional<std::filesystem::path> locate_config_file(
    const std::optional<std::filesystem::path>& config_option,
    const std::filesystem::path& executable_dir,
    const std::vector<std::filesystem::path>& installed_dirs, QSettings& settings,
    Prompts& prompts);

}  // namespace velmoro::app
