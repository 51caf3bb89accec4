#pragma once
// Which backup copies the retention rule removes, and removing them.
//
// Recent copies are kept densely and older ones sparsely, the way snapper's timeline and
// restic's keep rules do: a copy stays when any part of the rule keeps it. Copies that
// "手动备份" made, copies marked kept, and files in the folder that are not copies named by the
// editor are never removed, and the rule never leaves fewer than its minimum of copies.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/backup_file.h"
#include "document/result.h"
#include "store/store_boundary.h"

namespace velmoro::store {

using document::BackupFile;
using document::CleanupDone;
using document::CleanupPlan;
using document::RetentionRule;

/// The local wall-clock time in a copy's name, bot_config_YYYYMMDD_HHMMSS[_N].toml.bak, as
/// seconds and days counted from 1970-01-01 of that same wall clock; `sequence` is N (0 without
/// it). Nothing for any other name: such a file is not one of the editor's copies.
struct BackupStamp {
    std::int64_t seconds = 0;
    std::int64_t days = 0;
    int sequence = 0;
};
[[nodiscard]] std::optional<BackupStamp> backup_stamp_of(std::string_view name);

/// The copies of `listing` that `rule` removes at the local time of `now`, newest first, each
/// with its reason and size. Reads the marks in the listing; touches nothing. The rule's off
/// switch is the caller's to consult: this plans with the numbers either way.
[[nodiscard]] CleanupPlan plan_cleanup(const std::vector<BackupFile>& listing,
                                       const RetentionRule& rule,
                                       std::chrono::system_clock::time_point now);

/// `plan_cleanup` over the copies in `backup_dir` and their marks in its index, with
/// `needs_agreement` set while the folder's first cleanup has not been agreed to.
[[nodiscard]] document::Result<CleanupPlan> plan_backup_cleanup(
    const std::filesystem::path& backup_dir, const RetentionRule& rule,
    std::chrono::system_clock::time_point now);

/// Removes exactly the copies of `plan` from `backup_dir`, one by one, and drops their entries
/// from the index; with `agreed`, records that the folder's cleanup was agreed to. A copy that
/// has since been marked kept or manual stays, and one already gone counts as removed. The
/// first copy that cannot be removed stops the cleanup with its reason; what was removed before
/// it stays removed.
[[nodiscard]] document::Result<CleanupDone> remove_backup_copies(
    const std::filesystem::path& backup_dir, const CleanupPlan& plan, bool agreed);

}  // namespace velmoro::store
