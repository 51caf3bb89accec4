/*
 * Carries a configuration file over to a new template in separate steps: prepare_upgrade reads the
 * files into a draft with a plan, upgraded_text turns the draft into text, and apply_upgrade
 * writes it behind a backup copy. Only apply_upgrade and undo_upgrade change the configuration
 * file. Each applied upgrade tries to keep its template under the new version's name, and the next
 * prepare_upgrade looks there for the version the user's file then states. Both sides build that
 * name with copy_path, so they must keep agreeing on it.
 */
#include "editing/config_upgrade.h"

#include <QStandardPaths>
#include <QString>
#include <system_error>
#include <utility>
#include <vector>

#include "store/config_files.h"
#include "store/upgrade_text.h"

namespace velmoro::editing {

using document::Fingerprint;
using document::Result;

namespace fs = std::filesystem;

namespace {

/// The kept copy's name for a version: only characters every file system takes.
fs::path copy_path(const fs::path& copies_dir, const std::string& version) {
    // Everything outside the plain set becomes an underscore, byte by byte, so a slash in a
    // version cannot add a folder level. For example, "7.1/rc 2" gives
    // bot_config_template_7.1_rc_2.toml, and a non-ASCII character gives one underscore for each
    // of its bytes.
    std::string name;
    for (const char c : version) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                           (c >= 'A' && c <= 'Z') || c == '.' || c == '-' || c == '_';
        name += plain ? c : '_';
    }
    return copies_dir / ("bot_config_template_" + name + ".toml");
}

}  // namespace

Result<UpgradeDraft> prepare_upgrade(const fs::path& config, const fs::path& new_template,
                                     const std::optional<fs::path>& base,
                                     const fs::path& copies_dir) {
    Result<store::TextAndTree> user = store::read_config_with_text(config);
    if (!user) {
        return Result<UpgradeDraft>::failure(user.reason());
    }
    Result<store::TextAndTree> tmpl = store::read_config_with_text(new_template);
    if (!tmpl) {
        return Result<UpgradeDraft>::failure(tmpl.reason());
    }
    UpgradeDraft draft;
    draft.user_text = std::move(user.value().text);
    draft.user = std::move(user.value().tree);
    draft.template_path = new_template;
    draft.template_text = std::move(tmpl.value().text);
    draft.tmpl = std::move(tmpl.value().tree);

    std::optional<fs::path> base_path = base;
    // A base named by the caller wins; the kept copy is looked up only without one.
    if (!base_path) {
        const std::string version = template_version(draft.user);
        std::error_code error;
        const fs::path kept = copy_path(copies_dir, version);
        // A missing copy is no error: the test is false and the plan is made without a base.
        if (!version.empty() && fs::is_regular_file(kept, error)) {
            base_path = kept;
        }
    }
    if (base_path) {
        // Once a base is chosen it must be readable. A failure here ends the whole preparation
        // instead of falling back to comparing two files.
        Result<store::TextAndTree> read = store::read_config_with_text(*base_path);
        if (!read) {
            return Result<UpgradeDraft>::failure(read.reason());
        }
        draft.base_text = std::move(read.value().text);
        draft.base = std::move(read.value().tree);
        draft.base_path = *base_path;
    }
    // This has to follow the base block, because base_tree() gives a null pointer until draft.base
    // is filled.
    draft.plan = plan_upgrade(draft.base_tree(), draft.user, draft.tmpl);
    return Result<UpgradeDraft>::success(std::move(draft));
}

Result<UpgradeText> upgraded_text(const UpgradeDraft& draft) {
    // The draft is only read, so this can run again after each change of the plan's choices.
    UpgradedTree result = upgraded_tree(draft.plan, draft.base_tree(), draft.user, draft.tmpl);
    std::vector<store::CommentedOut> commented;
    commented.reserve(result.commented_out.size());
    for (CommentedSetting& setting : result.commented_out) {
        commented.push_back(
            {std::move(setting.table), std::move(setting.key), std::move(setting.value)});
    }
    // The base text is passed as a view into the draft's own string, so the draft must stay alive
    // and unchanged until upgrade_text returns.
    const store::UpgradeSources sources{
        draft.template_text, draft.tmpl, draft.user_text,
        draft.base_text ? std::optional<std::string_view>(*draft.base_text) : std::nullopt};
    Result<store::UpgradedText> text = store::upgrade_text(sources, result.tree, commented);
    if (!text) {
        return Result<UpgradeText>::failure(text.reason());
    }
    // The tree is moved out only now, since upgrade_text above still had to read it.
    return Result<UpgradeText>::success({draft.user_text, std::move(text.value().text),
                                         std::move(result.tree),
                                         std::move(text.value().layout_lost)});
}

Result<AppliedUpgrade> apply_upgrade(const fs::path& config, const UpgradeDraft& draft,
                                     const UpgradeText& text, const fs::path& copies_dir) {
    // The backup comes first, so when it fails the configuration file has not been touched.
    Result<fs::path> backup = backup_before_upgrade(config, upgrade_backup_note(draft.plan));
    if (!backup) {
        return Result<AppliedUpgrade>::failure(backup.reason());
    }
    // When this write fails, the backup copy stays in the folder and the template is not kept.
    Result<Fingerprint> written = store::put_config_text(config, text.after);
    if (!written) {
        return Result<AppliedUpgrade>::failure(written.reason());
    }
    // A copy that cannot be kept costs only the base of the next upgrade, which then compares
    // two files; the upgrade itself stands.
    if (!draft.plan.new_version.empty()) {
        std::error_code error;
        fs::create_directories(copies_dir, error);
        (void)store::put_config_text(copy_path(copies_dir, draft.plan.new_version),
                                     draft.template_text);
    }
    return Result<AppliedUpgrade>::success({std::move(backup.value()), written.value()});
}

Result<Fingerprint> undo_upgrade(const fs::path& config, const fs::path& backup) {
    // The fingerprint returned is that of the content put back, which the editing session records
    // as the file's known state.
    return store::copy_config_file(backup, config);
}

fs::path template_copies_dir() {
    // Qt builds this location from the application's organization and name, so it must be asked
    // for after those are set, or the kept templates are looked for elsewhere.
    const QString location = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return fs::path(location.toStdString()) / "templates";
}

Result<fs::path> backup_before_upgrade(const fs::path& config, const std::string& note) {
    // Kept by name, as the copies before a restore or an import: the retention rule never
    // takes away the one copy that undoes an upgrade.
    return store::make_marked_backup_copy(config, {.note = note, .kept = true});
}

std::string upgrade_backup_note(const UpgradePlan& plan) {
    return "升级前 " + plan.old_version + " → " + plan.new_version;
}

}  // namespace velmoro::editing
