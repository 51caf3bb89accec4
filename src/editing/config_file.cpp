/*
 * Binds the store's free functions to one configuration path, so that each instance call works on
 * path_, its backup folder or a given copy. The object holds nothing but the path, so no content
 * is kept between calls. A save takes two of them: text_of makes the text and write puts it on
 * disk.
 */
#include "editing/config_file.h"

#include "store/backup_index.h"
#include "store/backup_retention.h"

namespace velmoro::editing {

bool ConfigFile::exists() const {
    std::error_code error;
    // With the error_code overload, a path that cannot be examined counts as absent instead of
    // throwing.
    return std::filesystem::exists(path_, error);
}

LoadResult ConfigFile::load() const {
    return store::load_config(path_);
}

Result<store::ConfigText> ConfigFile::text_of(
    const document::Table& tree, const std::optional<store::LastText>& keep_layout_of) const {
    return store::config_text(tree, path_, keep_layout_of);
}

Result<store::SavedText> ConfigFile::write(store::ConfigText text) const {
    return store::write_config_text(std::move(text), path_);
}

Result<std::filesystem::path> ConfigFile::backup(const BackupMarks& marks) const {
    return store::make_marked_backup_copy(path_, marks);
}

Result<CleanupPlan> ConfigFile::cleanup_plan(const RetentionRule& rule) const {
    // The clock is read on each call, so a plan fits the moment it was made and ages if it is
    // held.
    return store::plan_backup_cleanup(store::backup_dir_for(path_), rule,
                                      std::chrono::system_clock::now());
}

Result<CleanupDone> ConfigFile::clean_up(const CleanupPlan& plan, bool agreed) const {
    return store::remove_backup_copies(store::backup_dir_for(path_), plan, agreed);
}

Result<Done> ConfigFile::set_marks(const std::filesystem::path& backup,
                                   const BackupMarks& marks) const {
    // Unlike the other store calls here, the index update reports failure by throwing, so
    // StoreError becomes a failed result.
    try {
        store::update_backup_index(backup.parent_path(), [&](store::BackupIndex& index) {
            // The index entry is keyed by bare file name, in the folder the copy itself lies in.
            index.set(backup.filename().string(), marks);
        });
        return Result<Done>::success({});
    } catch (const store::StoreError& e) {
        return Result<Done>::failure(e.what());
    }
}

Result<std::vector<BackupFile>> ConfigFile::backups() const {
    return store::find_backups(store::backup_dir_for(path_));
}

Result<Fingerprint> ConfigFile::restore(const std::filesystem::path& backup) const {
    return store::put_text_in_place(backup, path_);
}

Result<Done> ConfigFile::export_to(const std::filesystem::path& target) const {
    const Result<Fingerprint> copied = store::copy_config_file(path_, target);
    return copied ? Result<Done>::success({}) : Result<Done>::failure(copied.reason());
}

Result<document::Table> ConfigFile::read_import(const std::filesystem::path& source) {
    return store::read_config(source);
}

Result<Fingerprint> ConfigFile::import_from(const std::filesystem::path& source) const {
    return store::copy_config_file(source, path_);
}

}  // namespace velmoro::editing
