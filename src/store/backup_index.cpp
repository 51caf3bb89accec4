/*
 * Loads, queries and saves the marks kept for backup copies in one TOML file per backup folder.
 * Reading goes from text to a TOML table to a BackupIndex, and a single value of the wrong type
 * rejects the whole file, which is then renamed out of the way and replaced in memory by an empty
 * index. Writing builds the same table shape from the index and swaps the file in atomically. An
 * update is a read, a callback and a write, in that order.
 */
#include "store/backup_index.h"

#include <system_error>
#include <utility>

#include "store/atomic_file.h"
#include "store/reason_text.h"
#include "store/toml_reader.h"
#include "store/toml_writer.h"

namespace velmoro::store {

namespace fs = std::filesystem;
using document::ConfigValue;
using document::Table;

namespace {

// Parsing and writing share these keys. Changing one makes marks in existing files look absent, so
// a kept copy would lose its protection.
constexpr std::string_view COPIES = "copies";
constexpr std::string_view AGREED = "cleanup_agreed";
constexpr std::string_view NOTE = "note";
constexpr std::string_view KEPT = "kept";
constexpr std::string_view MANUAL = "manual";

/// A shape other than the one written here: refused whole rather than half understood, since a
/// manual mark misread as absent would let the cleanup take that copy.
[[noreturn]] void wrong_shape(const fs::path& file, std::string_view what) {
    throw StoreError(file.string() + ": 不是备份索引 (" + std::string(what) + ")");
}

bool flag(const Table& entry, std::string_view key, const fs::path& file) {
    const ConfigValue* value = entry.find(key);
    if (value == nullptr) {
        return false;
    }
    // A missing key means false, but a present one must be a boolean: kept = "yes" throws here
    // instead of passing for unmarked.
    if (!value->is_bool()) {
        wrong_shape(file, std::string(key) + " 不是布尔值");
    }
    return value->as_bool();
}

BackupIndex parse_index(const fs::path& file) {
    const Table root = parse_toml(read_text_file(file), file.string());
    BackupIndex index;
    index.cleanup_agreed = flag(root, AGREED, file);
    const ConfigValue* copies = root.find(COPIES);
    if (copies == nullptr) {
        return index;
    }
    if (!copies->is_table()) {
        wrong_shape(file, std::string(COPIES) + " 不是表");
    }
    for (const auto& [name, value] : copies->as_table()) {
        if (!value.is_table()) {
            wrong_shape(file, name + " 不是表");
        }
        const Table& entry = value.as_table();
        BackupMarks marks;
        if (const ConfigValue* note = entry.find(NOTE)) {
            if (!note->is_text()) {
                wrong_shape(file, name + " 的 note 不是文本");
            }
            marks.note = note->as_text();
        }
        marks.kept = flag(entry, KEPT, file);
        marks.manual = flag(entry, MANUAL, file);
        // Going through set keeps the no-empty-marks rule: a table with no note and both flags
        // false adds no entry.
        index.set(name, marks);
    }
    return index;
}

/// "backup_notes.toml.unreadable-1", "-2", ...: the first name not taken.
fs::path aside_name(const fs::path& file) {
    for (int n = 1;; ++n) {
        fs::path candidate = file;
        candidate += ".unreadable-" + std::to_string(n);
        std::error_code error;
        // The link itself is examined, so even a dangling one counts as taken. With -1 and -2
        // present, -3 is returned.
        if (fs::symlink_status(candidate, error).type() == fs::file_type::not_found) {
            return candidate;
        }
        if (n == 10000) {
            throw StoreError(file.string() + ": 无法为无法读取的备份索引找到新名字");
        }
    }
}

}  // namespace

BackupMarks BackupIndex::marks_of(std::string_view name) const {
    const auto found = copies.find(name);
    return found == copies.end() ? BackupMarks{} : found->second;
}

void BackupIndex::mark(std::vector<document::BackupFile>& listing) const {
    for (document::BackupFile& file : listing) {
        // Assigned for every file, so a copy without an entry has its earlier marks reset to empty
        // ones.
        file.marks = marks_of(file.file_name());
    }
}

void BackupIndex::set(const std::string& name, const BackupMarks& marks) {
    if (marks.empty()) {
        copies.erase(name);
    } else {
        copies[name] = marks;
    }
}

BackupIndex read_backup_index(const fs::path& backup_dir) {
    const fs::path file = backup_dir / BACKUP_INDEX_NAME;
    std::error_code error;
    // Only a name that does not exist gives a plain empty index; a link whose target is gone goes
    // on to the read.
    if (fs::symlink_status(file, error).type() == fs::file_type::not_found) {
        return {};
    }
    try {
        return parse_index(file);
    } catch (const StoreError&) {
        // Kept for the user to look at; the copies it spoke of stay as they are and count as
        // ordinary until marked again.
        const fs::path aside = aside_name(file);
        // Once this succeeds the old name is free, so a later read finds no index and leaves
        // set_aside empty. Only the read that did the move reports it.
        fs::rename(file, aside, error);
        if (error) {
            throw StoreError(file.string() +
                             ": 备份索引无法读取，也无法移到一旁: " + system_reason(error));
        }
        BackupIndex index;
        index.set_aside = aside;
        return index;
    }
}

void write_backup_index(const fs::path& backup_dir, const BackupIndex& index) {
    Table copies;
    for (const auto& [name, marks] : index.copies) {
        Table entry;
        // Only marks that differ from the defaults are written; parse_index fills in the rest.
        if (!marks.note.empty()) {
            entry.assign(std::string(NOTE), ConfigValue(marks.note));
        }
        if (marks.kept) {
            entry.assign(std::string(KEPT), ConfigValue(true));
        }
        if (marks.manual) {
            entry.assign(std::string(MANUAL), ConfigValue(true));
        }
        copies.assign(name, ConfigValue(std::move(entry)));
    }
    Table root;
    root.assign(std::string(AGREED), ConfigValue(index.cleanup_agreed));
    root.assign(std::string(COPIES), ConfigValue(std::move(copies)));
    write_file_atomically(backup_dir / BACKUP_INDEX_NAME,
                          "# 配置修改器的备份备注与保留标记，请勿手动编辑\n" + toml_text(root));
}

void update_backup_index(const fs::path& backup_dir,
                         const std::function<void(BackupIndex&)>& change) {
    BackupIndex index = read_backup_index(backup_dir);
    // After an unreadable index was set aside, the change starts from an empty one. If it throws,
    // nothing is written.
    change(index);
    write_backup_index(backup_dir, index);
}

}  // namespace velmoro::store
