#pragma once
// What restoring a backup would do to the configuration file, setting by setting.

#include <filesystem>
#include <string>
#include <vector>

#include "document/tree_diff.h"

namespace velmoro::editing {

struct BackupComparison {
    /// From the configuration file as it is now to the backup.
    std::vector<document::SettingChange> changes;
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
