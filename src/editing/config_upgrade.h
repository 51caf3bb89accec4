#pragma once
// Upgrading the configuration file to a new release's template, as files: reading U, N and B,
// the text the plan gives, and the write behind a backup copy that one step takes back. The
// command line and the editing session both go through here.
//
//     document::Result<UpgradeDraft> draft = prepare_upgrade(config, new_template, std::nullopt,
//     copies);
//     ... the user looks at draft.value().plan and changes choices ...
//     document::Result<UpgradeText> text = upgraded_text(draft.value());
//     document::Result<AppliedUpgrade> done = apply_upgrade(config, draft.value(), text.value(),
//     copies);
//     ... and later, if wanted: undo_upgrade(config, done.value().backup)

#include <filesystem>
#include <optional>
#include <string>

#include "document/backup_file.h"
#include "document/config_value.h"
#include "document/result.h"
#include "editing/upgrade_plan.h"

namespace velmoro::editing {

/// What the preview says when no template U was made from is known.
inline constexpr const char* NO_BASE_TEMPLATE = "未找到旧模板：只比较两个文件";
/// What an upgrade of a file that already follows the template says.
inline constexpr const char* ALREADY_UP_TO_DATE = "已是最新，无需升级";

struct UpgradeDraft {
    std::string user_text;
    document::Table user;
    std::filesystem::path template_path;
    std::string template_text;
    document::Table tmpl;
    std::optional<std::string> base_text;
    std::optional<document::Table> base;
    /// Where B came from: the file the user named, or the kept copy of U's version; empty
    /// without B.
    std::filesystem::path base_path;
    UpgradePlan plan;

    [[nodiscard]] const document::Table* base_tree() const { return base ? &*base : nullptr; }
};

/// Reads the configuration file (U), the new template (N) and B: `base` when given, else the
/// kept copy in `copies_dir` of the template with U's `inner.version`, else none. Plans with
/// every choice at its default. Fails with the reason when a file cannot be read.
[[nodiscard]] document::Result<UpgradeDraft> prepare_upgrade(
    const std::filesystem::path& config, const std::filesystem::path& new_template,
    const std::optional<std::filesystem::path>& base, const std::filesystem::path& copies_dir);

struct UpgradeText {
    std::string before;  // the file as it is
    std::string after;   // as the upgrade writes it, read back into `tree`
    document::Table tree;
    /// Why N's layout could not be kept, when the whole document is written instead.
    std::string layout_lost;
};

/// The text the draft's plan, with its choices as they are now, gives.
[[nodiscard]] document::Result<UpgradeText> upgraded_text(const UpgradeDraft& draft);

struct AppliedUpgrade {
    std::filesystem::path backup;           // the copy of the file as it was
    document::Fingerprint fingerprint = 0;  // of the text written
};

/// A backup copy of the file, then the text written in its place atomically; the template is
/// kept in `copies_dir` under its version, to serve as B for the next upgrade.
[[nodiscard]] document::Result<AppliedUpgrade> apply_upgrade(
    const std::filesystem::path& config, const UpgradeDraft& draft, const UpgradeText& text,
    const std::filesystem::path& copies_dir);

/// Puts the backup an upgrade made back in place of the file, byte for byte.
[[nodiscard]] document::Result<document::Fingerprint> undo_upgrade(
    const std::filesystem::path& config, const std::filesystem::path& backup);

/// Where the editor keeps the templates it upgraded to: "templates" in Qt's application data
/// location.
[[nodiscard]] std::filesystem::path template_copies_dir();

/// The backup copy made before an upgrade: kept for good, with the note "升级前 {old} → {new}".
[[nodiscard]] document::Result<std::filesystem::path> backup_before_upgrade(
    const std::filesystem::path& config, const std::string& note);

/// "升级前 {old version} → {new version}"
[[nodiscard]] std::string upgrade_backup_note(const UpgradePlan& plan);

}  // namespace velmoro::editing
