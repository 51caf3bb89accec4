#include "editing/backup_comparison.h"

#include <system_error>

#include "editing/change_list.h"
#include "store/config_files.h"

namespace velmoro::editing {

BackupComparison compare_backup(const std::filesystem::path& config_path,
                                const std::filesystem::path& backup_path) {
    BackupComparison comparison;
    store::Result<document::Table> backup = store::read_config(backup_path);
    if (!backup) {
        comparison.failure = "此备份无法解析: " + backup.reason();
        return comparison;
    }
    document::Table current;
    std::error_code error;
    if (std::filesystem::exists(config_path, error) || error) {
        store::Result<document::Table> read = store::read_config(config_path);
        if (!read) {
            comparison.failure = "当前配置文件无法解析: " + read.reason();
            return comparison;
        }
        current = std::move(read).value();
    }
    comparison.changes = document::setting_changes(current, backup.value());
    return comparison;
}

std::string comparison_text(const BackupComparison& comparison) {
    if (!comparison.failure.empty()) {
        return comparison.failure;
    }
    if (comparison.changes.empty()) {
        return "恢复此备份不会更改任何设置。";
    }
    return "恢复此备份将更改 " + std::to_string(comparison.changes.size()) +
           " 项设置（当前 → 备份）：\n" + change_lines(comparison.changes);
}

}  // namespace velmoro::editing
