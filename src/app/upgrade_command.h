#pragma once
// `--upgrade`: the configuration file upgraded to a new template from the command line, on a
// server without a display, printing the plan the window's preview shows.

#include <filesystem>
#include <optional>

namespace velmoro::app {

struct LaunchOptions;

/// Where the editor keeps the templates it upgraded to, set before the first use so that the
/// window and the command line share one place.
void name_application_data();

/// Plans the upgrade of `config` to the options' template and prints it, one line per setting
/// that is not plainly kept, then the counts; then, unless --dry-run, writes it behind a backup
/// copy and prints the backup's path. Conflicts keep the user's value, removed settings stay
/// commented out, renames are taken. Returns the exit status: 0 written or nothing to do, 1
/// --dry-run found changes, 2 an error, printed with its reason.
int run_upgrade(const std::filesystem::path& config, const LaunchOptions& options);

/// The file the editor would open, found without asking: --config, a bot's own copy's file, or
/// the installed copy's last file. Prints the reason and gives nothing when there is none.
[[nodiscard]] std::optional<std::filesystem::path> upgrade_target(const LaunchOptions& options);

}  // namespace velmoro::app
