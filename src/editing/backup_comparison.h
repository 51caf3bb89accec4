#pragma once
// What restoring a backup would do to the configuration file, setting by setting.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "document/tree_diff.h"
#include "editing/field_registry.h"

namespace velmoro::editing {

/// What "恢复此项" can do for one changed setting: put the backup's value into the setting's
/// field as an edit. The editor adds and removes no keys and keeps each value's kind, so only a
/// setting that both files hold, as the same kind of value, can be brought back alone.
struct ItemRestore {
    /// The backup's value as the setting's field shows it (its text, or its check); set
    /// exactly when the setting can be brought back alone.
    std::optional<FieldHolder> content;
    /// The configuration file as it is now lacks the setting.
    bool missing_in_current = false;
    /// Why the setting cannot be brought back alone, as its row says it
    /// ("当前配置中没有此项，无法单独恢复"); empty when it can.
    std::string reason;
};

struct BackupComparison {
    /// From the configuration file as it is now to the backup.
    std::vector<document::SettingChange> changes;
    /// One per change, in the same order.
    std::vector<ItemRestore> restores;
    /// Why the two could not be compared ("此备份无法解析: …"); empty when they were.
    std::string failure;
};

/// Reads both files and compares their trees. A missing configuration file counts as an empty
/// one: restoring then adds every setting of the backup.
[[nodiscard]] BackupComparison compare_backup(const std::filesystem::path& config_path,
                                              const std::filesystem::path& backup_path);

/// The comparison as the backup browser's panel and the restore question show it: a first line
/// that sums it up, then one line per change ("path: 当前 → 备份").
[[nodiscard]] std::string comparison_text(const BackupComparison& comparison);

}  // namespace velmoro::editing
