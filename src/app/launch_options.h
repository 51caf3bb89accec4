#pragma once
// The editor's command line: which file to edit, or a console answer instead of a window.
//
//     temp_ui                      the file found from where the program sits
//     temp_ui --config PATH        PATH (also --config=PATH); backups go to PATH's folder/old/
//     temp_ui --help | --version   one answer on standard output, no window
//     temp_ui --check [FILE]       the checks' findings in FILE (else the file the editor
//                                  would open), one line each, no window
//
// Read by hand rather than with QCommandLineParser: that parser's help and error texts are
// English, and three options do not justify a translation catalogue at start-up.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmoro::app {

struct LaunchOptions {
    enum class Action { Edit, Help, Version, Refuse, Check };

    Action action = Action::Edit;
    /// The file named by --config, as given (relative to the working directory).
    std::optional<std::filesystem::path> config;
    /// For Check: the file named after --check, as given.
    std::optional<std::filesystem::path> check_file;
    /// For Refuse: what was wrong, one line in the operator's words.
    std::string error;
    /// An option with a single dash was seen: it may be Qt's own (-platform, -style, ...),
    /// and what follows it its value, so only the arguments Qt leaves can be judged.
    bool may_hold_qt_options = false;
};

/// Reads the arguments after the program's name. --help and --version win over anything else
/// on the line, so that they answer even beside an option this program does not know.
[[nodiscard]] LaunchOptions parse_launch_options(const std::vector<std::string_view>& args);

/// The file --config named, made absolute, or why it cannot be edited: it names a folder, or
/// the folder that would hold it is missing. A file that does not exist yet is fine (the
/// editor starts blank and the first save creates it).
struct CheckedConfig {
    std::filesystem::path path;
    std::string error;  // empty when the path can be edited

    [[nodiscard]] bool ok() const { return error.empty(); }
};
[[nodiscard]] CheckedConfig checked_config_option(const std::filesystem::path& given);

/// The text --help prints for the program called `program`, ending with a line break.
[[nodiscard]] std::string usage_text(std::string_view program);

/// The text --version prints: the program's name and version, ending with a line break.
[[nodiscard]] std::string version_text();

}  // namespace velmoro::app
