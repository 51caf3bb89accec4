#include "app/config_locator.h"

#include <QSettings>
#include <algorithm>

#include "console/console.h"
#include "location/config_location.h"
#include "ui/common/prompts.h"

namespace velmoro::app {

using ui::FileType;

namespace {

std::optional<std::filesystem::path> remembered_file(const QSettings& settings) {
    const QString stored = settings.value(QLatin1String(LAST_CONFIG_KEY)).toString();
    if (stored.isEmpty()) {
        return std::nullopt;
    }
    std::filesystem::path path(stored.toStdU16String());
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;  // moved or deleted since: ask again rather than start blank
    }
    return path;
}

std::optional<std::filesystem::path> ask_for_file(Prompts& prompts) {
    const QList<FileType> types = {
        {QStringLiteral("机器人配置文件"), QStringLiteral("bot_config.toml")},
        {QStringLiteral("TOML 文件"), QStringLiteral("*.toml")},
        {QStringLiteral("所有文件"), QStringLiteral("*")}};
    const QString chosen = prompts.open_file_name(
        nullptr, QStringLiteral("请选择机器人的配置文件 (config/bot_config.toml)"), types);
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(chosen.toStdU16String());
}

}  // namespace

std::vector<std::filesystem::path> installed_program_dirs() {
    return {std::filesystem::path(VELMORO_INSTALL_BINDIR), std::filesystem::path("/usr/bin")};
}

std::optional<std::filesystem::path> locate_config_file(
    const std::optional<std::filesystem::path>& config_option,
    const std::filesystem::path& executable_dir,
    const std::vector<std::filesystem::path>& installed_dirs, QSettings& settings,
    Prompts& prompts) {
    const auto same_dir = [&](const std::filesystem::path& dir) {
        std::error_code error;
        return std::filesystem::equivalent(dir, executable_dir, error) && !error;
    };
    const bool installed = std::any_of(installed_dirs.begin(), installed_dirs.end(), same_dir);
    if (!config_option && !installed) {
        return location::bot_installation_config(executable_dir);
    }
    std::optional<std::filesystem::path> path = config_option;
    if (!path) {
        path = remembered_file(settings);
    }
    if (!path) {
        path = ask_for_file(prompts);
        if (!path) {
            console::line("未选择配置文件，程序退出");
            return std::nullopt;
        }
    }
    std::error_code error;
    if (installed && std::filesystem::is_regular_file(*path, error)) {
        settings.setValue(QLatin1String(LAST_CONFIG_KEY),
                          QString::fromStdU16String(path->u16string()));
        settings.sync();  // now, not when the run ends: a run may well end by a signal
    }
    return path;
}

}  // namespace velmoro::app
