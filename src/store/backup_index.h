#pragma once
// The backup folder's index: the notes and marks of its copies (which ones "手动备份" made,
// which are kept, what the user wrote on them) and whether the folder's first cleanup was
// agreed to. One small TOML file beside the copies, replaced atomically on every change.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "document/backup_file.h"
#include "store/store_boundary.h"
#include "store/store_error.h"

namespace velmoro::store {

using document::BackupMarks;

/// The index's file name in the backup folder; not a backup copy's name.
inline constexpr std::string_view BACKUP_INDEX_NAME = "backup_notes.toml";

struct BackupIndex {
    std::map<std::string, BackupMarks, std::less<>> copies;  // by file name; no empty marks
    bool cleanup_agreed = false;
    /// Set by the read that found the index unreadable: where it was put aside.
    std::filesystem::path set_aside;

    [[nodiscard]] BackupMarks marks_of(std::string_view name) const;
    /// Gives every copy of `listing` its marks.
    void mark(std::vector<document::BackupFile>& listing) const;
    /// Records `marks` for `name`, dropping the entry when they are empty.
    void set(const std::string& name, const BackupMarks& marks);
};

/// The index of `backup_dir`; an empty one when there is none. An index that does not read
/// (not UTF-8, not TOML, not the index's shape) is renamed to "backup_notes.toml.unreadable-…"
/// beside it, never deleted, and an empty index is given with `set_aside` naming where it went.
/// Throws StoreError when an unreadable index cannot be put aside: writing over it would lose
/// it.
[[nodiscard]] BackupIndex read_backup_index(const std::filesystem::path& backup_dir);

/// Replaces the index of `backup_dir` atomically. Throws StoreError.
void write_backup_index(const std::filesystem::path& backup_dir, const BackupIndex& index);

/// Reads the index, lets `change` alter it, and writes it back. Throws StoreError.
void update_backup_index(const std::filesystem::path& backup_dir,
                         const std::function<void(BackupIndex&)>& change);

}  // namespace velmoro::store
