/*
 * Turns the running executable's folder into an installation root, and the root into the paths of
 * the configuration and its backups. One test of the folder's name picks between two layouts. A
 * failure in root_dir_for travels as a reason to get_root_dir, which prints it and falls back to
 * the current directory.
 */
#include "location/config_location.h"

#include <cerrno>
#include <string_view>
#include <system_error>

#include "console/console.h"
#include "location/system_reason.h"

namespace velmoro::location {

namespace {

/// The installation keeps the editor in this directory beside config/.
constexpr std::string_view EDITOR_DIR_NAME = "temp_utils_ui";

/// "X/temp_utils_ui/" names X/temp_utils_ui too.
fs::path without_trailing_separator(const fs::path& directory) {
    // "a/temp_utils_ui/" has an empty filename, so its parent_path is the same folder without the
    // slash.
    return !directory.has_filename() && directory.has_parent_path() ? directory.parent_path()
                                                                    : directory;
}

}  // namespace

bool in_bot_installation(const fs::path& executable_dir) {
    return without_trailing_separator(executable_dir).filename() == EDITOR_DIR_NAME;
}

std::optional<fs::path> installation_config_path(const fs::path& executable_dir) {
    if (!in_bot_installation(executable_dir)) {
        return std::nullopt;
    }
    // Strip first: parent_path alone would only drop a trailing slash and leave config/ inside
    // temp_utils_ui.
    return config_path_for(without_trailing_separator(executable_dir).parent_path());
}

bool is_installation_config(const fs::path& config_path, const fs::path& executable_dir) {
    const std::optional<fs::path> usual = installation_config_path(executable_dir);
    if (!usual) {
        return false;
    }
    // The same file by another spelling (a symbolic link, "..") is still the usual one.
    std::error_code error;
    // The text comparison also matches a file that does not exist yet, where equivalent sets the
    // error and gives false.
    return config_path.lexically_normal() == usual->lexically_normal() ||
           fs::equivalent(config_path, *usual, error);
}

fs::path executable_dir() {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : executable.parent_path();
}

document::Result<fs::path> root_dir_for(const fs::path& executable_dir) {
    using Found = document::Result<fs::path>;
    // An empty path would otherwise make config/ relative to the current directory.
    if (executable_dir.empty()) {
        return Found::failure("无法确定程序所在的目录");
    }
    const fs::path directory = without_trailing_separator(executable_dir);
    fs::path root = in_bot_installation(directory) ? directory.parent_path() : directory;
    const fs::path config_dir = root / "config";
    std::error_code error;
    fs::create_directories(config_dir, error);
    if (error) {
        return Found::failure(config_dir.string() + ": " + system_reason(error));
    }
    // is_directory leaves the error clear for another kind of file, hence the explicit ENOTDIR.
    if (!fs::is_directory(config_dir, error)) {
        return Found::failure(config_dir.string() + ": " + system_reason(ENOTDIR));
    }
    return Found::success(std::move(root));
}

fs::path get_root_dir(const std::optional<fs::path>& executable_dir) {
    // The parameter hides the function of the same name, so the call needs its namespace.
    const document::Result<fs::path> root =
        root_dir_for(executable_dir ? *executable_dir : location::executable_dir());
    if (root) {
        return root.value();
    }
    console::line("获取根目录路径失败: " + root.reason());
    std::error_code error;
    fs::path current = fs::current_path(error);
    return error ? fs::path(".") : current;
}

fs::path config_path_for(const fs::path& root) {
    return root / "config" / "bot_config.toml";
}

// When the root cannot be set up, this path lies under the current directory.
fs::path bot_installation_config(const fs::path& executable_dir) {
    return config_path_for(get_root_dir(executable_dir));
}

fs::path backup_dir_for(const fs::path& config_path) {
    return config_path.parent_path() / "old";
}

}  // namespace velmoro::location
