#pragma once
// The editor's run, from building the window to its close, with the last line of defence
// against a failure while building it.

#include <filesystem>

namespace velmoro::ui {
class Prompts;
}

namespace velmoro::app {

using ui::Prompts;

/// Opens the editor on `config_path` and runs the event loop until the window closes. Should
/// building the window or the loop fail, prints "程序发生错误: {e}", tries the error box
/// "程序错误" (a failure to show it is ignored) and returns 1. A normal end returns the event
/// loop's status.
int run_editor(const std::filesystem::path& config_path, Prompts& prompts);

}  // namespace velmoro::app
