// The editor's entry point: the command line, appearance, the configuration's place, the window.

#include <QSettings>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string_view>
#include <vector>

#include "store/config_files.h"
#include "store/launch_options.h"
#include "ui/appearance.h"
#include "ui/config_locator.h"
#include "ui/editor_settings.h"
#include "ui/guard.h"
#include "ui/prompts.h"
#include "ui/startup.h"
#include "ui/translation.h"

namespace {

using velmoro::store::LaunchOptions;

LaunchOptions read_command_line(int argc, char* argv[]) {
    return velmoro::store::parse_launch_options(
        std::vector<std::string_view>(argv + 1, argv + argc));
}

}  // namespace

int main(int argc, char* argv[]) {
    // --help and --version answer before Qt looks for a display, so they work without one.
    LaunchOptions options = read_command_line(argc, argv);
    if (options.action == LaunchOptions::Action::Help) {
        std::cout << velmoro::store::usage_text(std::filesystem::path(argv[0]).filename().string());
        return 0;
    }
    if (options.action == LaunchOptions::Action::Version) {
        std::cout << velmoro::store::version_text();
        return 0;
    }

    velmoro::ui::GuardedApplication app(argc, argv);
    // Qt has taken out the options it knows (-platform, -style, ...); the rest must be ours.
    options = read_command_line(argc, argv);
    std::optional<std::filesystem::path> config_option;
    try {
        if (options.action == LaunchOptions::Action::Refuse) {
            throw velmoro::store::StoreError(options.error);
        }
        if (options.config) {
            config_option = velmoro::store::checked_config_option(*options.config);
        }
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n用 --help 查看用法" << std::endl;
        return 2;
    }

    velmoro::ui::apply_application_appearance(app);
    velmoro::ui::install_qt_chinese(app);  // without it, Qt's own words stay English
    velmoro::ui::QtPrompts prompts;
    const std::unique_ptr<QSettings> settings = velmoro::ui::editor_settings();
    const auto config_path = velmoro::ui::locate_config_file(
        config_option, velmoro::store::executable_dir(), *settings, prompts);
    if (!config_path) {
        return 0;
    }
    return velmoro::ui::run_editor(*config_path, prompts);
}
