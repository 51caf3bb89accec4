#pragma once
// The configuration file the window edits, and every operation on it and its backups. The
// window asks this instead of the store, so that where the file lives and how it is read,
// written and copied stays below the window; results carry the store's reason on failure.

#include <filesystem>
#include <optional>
#include <vector>

#include "document/config_value.h"
#include "editing/results.h"
#include "store/backup_list.h"
#include "store/config_files.h"
#include "store/store_result.h"

namespace velmoro::editing {

using store::LoadResult;

class ConfigFile {
  public:
    explicit ConfigFile(std::filesystem::path path) : path_(std::move(path)) {}

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] bool exists() const;

    [[nodiscard]] LoadResult load() const;
    /// The text a save of the tree writes; with `keep_layout_of`, that text with the changes
    /// put into it, where they can be placed (store::config_text). Touches nothing on disk.
    [[nodiscard]] Result<store::ConfigText> text_of(
        const document::Table& tree,
        const std::optional<store::LastText>& keep_layout_of = std::nullopt) const;
    /// Writes a text that text_of made, behind a backup copy.
    [[nodiscard]] Result<store::SavedText> write(store::ConfigText text) const;
    [[nodiscard]] Result<std::filesystem::path> backup(const BackupMarks& marks = {}) const;
    [[nodiscard]] Result<std::vector<BackupFile>> backups() const;
    /// What `rule` would remove from the backup folder now.
    [[nodiscard]] Result<CleanupPlan> cleanup_plan(const RetentionRule& rule) const;
    /// Removes the plan's copies; with `agreed`, the folder's first cleanup counts as agreed.
    [[nodiscard]] Result<CleanupDone> clean_up(const CleanupPlan& plan, bool agreed) const;
    /// Replaces what the index says of the copy `backup`.
    [[nodiscard]] Result<Done> set_marks(const std::filesystem::path& backup,
                                         const BackupMarks& marks) const;
    /// Puts a backup's text in place of the file; gives the fingerprint of what it put there.
    [[nodiscard]] Result<Fingerprint> restore(const std::filesystem::path& backup) const;
    [[nodiscard]] Result<Done> export_to(const std::filesystem::path& target) const;
    /// Reads a file the user wants to import, without touching the configuration file.
    [[nodiscard]] static Result<document::Table> read_import(const std::filesystem::path& source);
    /// Copies `source` over the file; gives the fingerprint of what it put there.
    [[nodiscard]] Result<Fingerprint> import_from(const std::filesystem::path& source) const;

  private:
    std::filesystem::path path_;
};

}  // namespace velmoro::editing
