// The editor's entry point: the command line, appearance, the configuration's place, the window.

#include <QCoreApplication>
#include <QSettings>
#include <filesystem>
#include <string_view>
#include <vector>

#include "app/check_run.h"
#include "app/config_locator.h"
#include "app/launch_options.h"
#include "app/startup.h"
#include "app/upgrade_command.h"
#include "console/console.h"
#include "location/config_location.h"
#include "ui/common/appearance.h"
#include "ui/common/editor_settings.h"
#include "ui/common/guard.h"
#include "ui/common/prompts.h"
#include "ui/common/translation.h"

namespace {

using velmoro::app::LaunchOptions;

LaunchOptions read_command_line(int argc, char* argv[]) {
    return velmoro::app::parse_launch_options(std::vector<std::string_view>(argv + 1, argv + argc));
}

/// A refused command line, worded on the error output as the operator's shell shows it.
int refuse(const std::string& why) {
    velmoro::console::error_line(why + "\n用 --help 查看用法");
    return 2;
}

int upgrade(const LaunchOptions& options) {
    const auto config = velmoro::app::upgrade_target(options);
    return config ? velmoro::app::run_upgrade(*config, options) : 2;
}

/// --check: the findings on the console. Qt's Chinese carries the reasons of regular
/// expressions; the settings, the file an installed copy last opened.
int check(QCoreApplication& app, const LaunchOptions& options) {
    velmoro::ui::install_qt_chinese(app);
    std::optional<std::filesystem::path> file = options.check_file;
    if (!file) {
        const std::unique_ptr<QSettings> settings = velmoro::ui::editor_settings();
        file = velmoro::app::known_config_file(options.config, velmoro::location::executable_dir(),
                                               velmoro::app::installed_program_dirs(), *settings);
    }
    if (!file) {
        return refuse("不知道要检查哪个文件: 请在 --check 后给出配置文件的路径");
    }
    return velmoro::app::check_config(*file);
}

}  // namespace

int main(int argc, char* argv[]) {
    // --help, --version, --check and --upgrade answer before Qt looks for a display, so they
    // work without one.
    LaunchOptions options = read_command_line(argc, argv);
    if (options.action == LaunchOptions::Action::Help) {
        velmoro::console::text(
            velmoro::app::usage_text(std::filesystem::path(argv[0]).filename().string()));
        return 0;
    }
    if (options.action == LaunchOptions::Action::Version) {
        velmoro::console::text(velmoro::app::version_text());
        return 0;
    }

    velmoro::app::name_application_data();
    if (options.action == LaunchOptions::Action::Check) {
        // A core application: a server without a display has no platform for a window.
        QCoreApplication core(argc, argv);
        return check(core, options);
    }
    if (options.action == LaunchOptions::Action::Upgrade) {
        const QCoreApplication core(argc, argv);  // for the settings and the data location
        return upgrade(options);
    }

    // A wrong command line is told before Qt looks for a display: without one, Qt would end
    // the program with its own message and the operator would never hear what was wrong.
    std::optional<std::filesystem::path> config_option;
    const auto judge = [&]() -> std::optional<int> {
        if (options.action == LaunchOptions::Action::Refuse) {
            return refuse(options.error);
        }
        if (options.config) {
            const velmoro::app::CheckedConfig checked =
                velmoro::app::checked_config_option(*options.config);
            if (!checked.ok()) {
                return refuse(checked.error);
            }
            config_option = checked.path;
        }
        return std::nullopt;
    };
    if (!options.may_hold_qt_options) {
        if (const std::optional<int> refused = judge()) {
            return *refused;
        }
    }

    velmoro::ui::GuardedApplication app(argc, argv);
    if (options.may_hold_qt_options) {
        // Qt has taken out the options it knows (-platform, -style, ...); the rest must be ours.
        options = read_command_line(argc, argv);
        if (const std::optional<int> refused = judge()) {
            return *refused;
        }
        if (options.action == LaunchOptions::Action::Check) {
            return check(app, options);
        }
        if (options.action == LaunchOptions::Action::Upgrade) {
            return upgrade(options);
        }
    }

    velmoro::ui::apply_application_appearance(app);
    velmoro::ui::install_qt_chinese(app);  // without it, Qt's own words stay English
    velmoro::ui::QtPrompts prompts;
    const std::unique_ptr<QSettings> settings = velmoro::ui::editor_settings();
    const auto config_path = velmoro::app::locate_config_file(
        config_option, velmoro::location::executable_dir(), velmoro::app::installed_program_dirs(),
        *settings, prompts);
    if (!config_path) {
        return 0;
    }
    return velmoro::app::run_editor(*config_path, prompts);
}
