#include "editing/config_file.h"

namespace velmoro::editing {

bool ConfigFile::exists() const {
    std::error_code error;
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

Result<std::filesystem::path> ConfigFile::backup() const {
    return store::make_backup_copy(path_);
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
