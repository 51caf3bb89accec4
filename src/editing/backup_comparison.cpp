#include "editing/backup_comparison.h"

#include <system_error>

#include "editing/change_list.h"
#include "store/config_files.h"

namespace velmoro::editing {

BackupComparison compare_backup(const std::filesystem::path& config_path,
                                const std::filesystem::path& backup_path) {
    BackupComparison comparison;
    document::Table backup;
    try {
        backup = store::read_config(backup_path);
    } catch (const std::exception& e) {
        comparison.failure = std::string("此备份无法解析: ") + e.what();
        return comparison;
    }
    document::Table current;
    std::error_code error;
    if (std::filesystem::exists(config_path, error) || error) {
        try {
            current = store::read_config(config_path);
        } catch (const std::exception& e) {
            comparison.failure = std::string("当前配置文件无法解析: ") + e.what();
            return comparison;
        }
    }
    comparison.changes = document::setting_changes(current, backup);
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
