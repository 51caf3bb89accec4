/*
 * Reads a backup and the current configuration, lists the settings on which they differ, and
 * decides for each whether it can be brought back alone. compare_backup returns early with just a
 * failure text when a read fails; otherwise item_restore gives one verdict per change.
 * comparison_text words that result without reading the files again.
 */
#include "editing/backup_comparison.h"

#include <system_error>

#include "document/path.h"
#include "editing/change_list.h"
#include "editing/field_registry.h"
#include "store/config_files.h"

namespace velmoro::editing {

namespace {

ItemRestore item_restore(const document::SettingChange& change, const document::Table& backup) {
    ItemRestore restore;
    if (!change.before) {
        restore.missing_in_current = true;
        restore.reason = "当前配置中没有此项，无法单独恢复";
        return restore;
    }
    if (!change.after) {
        restore.reason = "备份中没有此项，无法单独恢复";
        return restore;
    }
    // A table is no field; a value of another kind would go back as the current kind (an
    // integer field refuses 1.5, a text field would store "1" as text).
    const document::ConfigValue* value = document::find_path(backup, change.path);
    if (change.before->kind != change.after->kind || value == nullptr || value->is_table()) {
        restore.reason = "此项在当前配置中的类型不同，无法单独恢复";
        return restore;
    }
    // Taken from the backup's value, since the change's own text is display text, which writes a
    // list as "['a']" rather than as JSON.
    restore.content = content_of(field_kind_of(*value), *value);
    return restore;
}

}  // namespace

BackupComparison compare_backup(const std::filesystem::path& config_path,
                                const std::filesystem::path& backup_path) {
    BackupComparison comparison;
    document::Result<document::Table> backup = store::read_config(backup_path);
    if (!backup) {
        comparison.failure = "此备份无法解析: " + backup.reason();
        return comparison;
    }
    document::Table current;
    std::error_code error;
    // An absent file sets no error and leaves the tree empty. When existence cannot be determined,
    // the read is tried anyway, so that the file does not pass for a missing one.
    if (std::filesystem::exists(config_path, error) || error) {
        document::Result<document::Table> read = store::read_config(config_path);
        if (!read) {
            comparison.failure = "当前配置文件无法解析: " + read.reason();
            return comparison;
        }
        current = std::move(read).value();
    }
    comparison.changes = document::setting_changes(current, backup.value());
    comparison.restores.reserve(comparison.changes.size());
    for (const document::SettingChange& change : comparison.changes) {
        comparison.restores.push_back(item_restore(change, backup.value()));
    }
    return comparison;
}

std::string comparison_text(const BackupComparison& comparison) {
    // Checked first because a failed comparison has no changes either, and would otherwise read as
    // a backup that alters nothing.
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
