/*
 * Settles the one file a run edits by trying sources in a fixed order: the command line, then the
 * program's own place or, for an installed copy, the remembered file, and last a dialog. The part
 * that never asks stands alone, and the full search builds on it, adding the dialog and the
 * remembering. The stored setting is read in the first part and written in the second, for
 * installed copies only.
 */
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
    // With an error code the test does not throw: a missing or unreachable path just counts as no
    // file.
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

namespace {

bool is_installed_copy(const std::filesystem::path& executable_dir,
                       const std::vector<std::filesystem::path>& installed_dirs) {
    return std::any_of(installed_dirs.begin(), installed_dirs.end(), [&](const auto& dir) {
        std::error_code error;
        // Compares the directories themselves, not their spelling, so /bin matches where it is a
        // link to /usr/bin. A directory that does not exist sets the error and counts as no match.
        return std::filesystem::equivalent(dir, executable_dir, error) && !error;
    });
}

}  // namespace

std::optional<std::filesystem::path> known_config_file(
    const std::optional<std::filesystem::path>& config_option,
    const std::filesystem::path& executable_dir,
    const std::vector<std::filesystem::path>& installed_dirs, const QSettings& settings) {
    if (config_option) {
        return config_option;
    }
    if (!is_installed_copy(executable_dir, installed_dirs)) {
        return location::bot_installation_config(executable_dir);
    }
    return remembered_file(settings);
}

std::optional<std::filesystem::path> locate_config_file(
    const std::optional<std::filesystem::path>& config_option,
    const std::filesystem::path& executable_dir,
    const std::vector<std::filesystem::path>& installed_dirs, QSettings& settings,
    Prompts& prompts) {
    const bool installed = is_installed_copy(executable_dir, installed_dirs);
    std::optional<std::filesystem::path> path =
        known_config_file(config_option, executable_dir, installed_dirs, settings);
    // A bot's own copy ends here with what its place gave, without asking or remembering. With
    // --config it goes on, but skips the dialog because `path` is set, and the store because it is
    // not installed.
    if (!installed && !config_option) {
        return path;
    }
    if (!path) {
        path = ask_for_file(prompts);
        if (!path) {
            console::line("未选择配置文件，程序退出");
            return std::nullopt;
        }
    }
    std::error_code error;
    // A --config path that does not exist yet is edited but not stored, so the earlier entry
    // stays.
    if (installed && std::filesystem::is_regular_file(*path, error)) {
        settings.setValue(QLatin1String(LAST_CONFIG_KEY),
                          QString::fromStdU16String(path->u16string()));
        settings.sync();  // now, not when the run ends: a run may well end by a signal
    }
    return path;
}

}  // namespace velmoro::app
