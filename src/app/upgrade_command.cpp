/*
 * Takes an upgrade from the choice of file to the written result: upgrade_target settles which
 * file is meant, then run_upgrade prepares a draft, prints it, builds the new text and writes
 * last. A step that fails stops the run with its reason printed, and nothing before apply_upgrade
 * asks for the configuration to be changed.
 */
#include "app/upgrade_command.h"

#include <QCoreApplication>
#include <QSettings>
#include <QString>
#include <memory>
#include <string>

#include "app/config_locator.h"
#include "app/launch_options.h"
#include "console/console.h"
#include "editing/config_upgrade.h"
#include "location/config_location.h"
#include "ui/common/editor_settings.h"

namespace velmoro::app {

namespace {

int fail(const std::string& reason) {
    console::error_line("升级失败: " + reason);
    return 2;
}

}  // namespace

void name_application_data() {
    // The same names as the editor's settings (editor_settings), so that its data sits beside.
    QCoreApplication::setOrganizationName(QStringLiteral("velmoro"));
    QCoreApplication::setApplicationName(QStringLiteral("config-editor"));
}

std::optional<std::filesystem::path> upgrade_target(const LaunchOptions& options) {
    std::optional<std::filesystem::path> given;
    // A --config that fails its check ends here instead of falling back to another file, so a
    // mistyped path cannot upgrade the last opened one.
    if (options.config) {
        const CheckedConfig checked = checked_config_option(*options.config);
        if (!checked.ok()) {
            fail(checked.error);
            return std::nullopt;
        }
        given = checked.path;
    }
    const std::unique_ptr<QSettings> settings = ui::editor_settings();
    std::optional<std::filesystem::path> found =
        known_config_file(given, location::executable_dir(), installed_program_dirs(), *settings);
    if (!found) {
        fail("没有要升级的配置文件，请用 --config 指定");
    }
    return found;
}

int run_upgrade(const std::filesystem::path& config, const LaunchOptions& options) {
    using editing::UpgradeOutcome;
    // options.upgrade is dereferenced unchecked, so call this only when it holds the template.
    document::Result<editing::UpgradeDraft> prepared = editing::prepare_upgrade(
        config, *options.upgrade, options.base, editing::template_copies_dir());
    if (!prepared) {
        return fail(prepared.reason());
    }
    editing::UpgradeDraft& draft = prepared.value();
    if (!draft.plan.has_base) {
        console::line(editing::NO_BASE_TEMPLATE);
    }
    if (draft.plan.up_to_date) {
        console::line(editing::ALREADY_UP_TO_DATE);
        return 0;
    }
    // Renames go into the plan before anything reads it, so the item lines, the counts and the new
    // text agree.
    editing::take_renames(draft.plan);
    for (const editing::UpgradeItem& item : draft.plan.items) {
        console::line(editing::item_line(item));
    }
    console::line(editing::counts_text(draft.plan));
    document::Result<editing::UpgradeText> text = editing::upgraded_text(draft);
    if (!text) {
        return fail(text.reason());
    }
    if (!text.value().layout_lost.empty()) {
        console::line("无法保留新模板的排版和注释，将整个重写: " + text.value().layout_lost);
    }
    // The text is already built here, so a dry run also reports a failure to build it, with status
    // 2 instead of 1.
    if (options.dry_run) {
        console::line("试运行：未写入任何文件");
        return 1;
    }
    document::Result<editing::AppliedUpgrade> applied =
        editing::apply_upgrade(config, draft, text.value(), editing::template_copies_dir());
    if (!applied) {
        return fail(applied.reason());
    }
    console::line("已升级: " + config.string());
    console::line("升级前的备份: " + applied.value().backup.string());
    return 0;
}

}  // namespace velmoro::app
