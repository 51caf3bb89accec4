#include "store/backup_list.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <system_error>

#include "store/backup_index.h"
#include "store/reason_text.h"

namespace velmoro::store {

using document::Result;

// The second backup of one second is "bot_config_20250101_120000_1.toml.bak", and an export is
// "bot_config_export_20250101_120000.toml": the name alone tells them apart.
bool is_backup_name(std::string_view name) {
    return name.size() >= BACKUP_PREFIX.size() + BACKUP_SUFFIX.size() &&
           name.starts_with(BACKUP_PREFIX) && name.ends_with(BACKUP_SUFFIX);
}

std::vector<BackupFile> list_backups(const std::filesystem::path& backup_dir) {
    // POSIX rather than std::filesystem: each time is read relative to the open directory,
    // which spares the kernel a walk of the whole path per file; with auto-save the directory
    // holds thousands of copies and this listing is most of what opening the browser costs.
    DIR* directory = ::opendir(backup_dir.c_str());
    if (directory == nullptr) {
        throw std::filesystem::filesystem_error("cannot list the backups", backup_dir,
                                                std::error_code(errno, std::generic_category()));
    }
    const int directory_fd = ::dirfd(directory);
    std::string prefix = backup_dir.string();
    if (!prefix.empty() && prefix.back() != '/') {
        prefix += '/';
    }
    std::vector<BackupFile> backups;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view name(entry->d_name);
        if (!is_backup_name(name)) {
            continue;
        }
        // A file that goes away between the listing and its stat is simply not listed: the
        // browser shows what is there, and a vanished copy could not be restored anyway.
        struct stat status {};
        if (::fstatat(directory_fd, entry->d_name, &status, 0) != 0 || !S_ISREG(status.st_mode)) {
            continue;
        }
        const auto modified = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::seconds(status.st_mtim.tv_sec) +
                std::chrono::nanoseconds(status.st_mtim.tv_nsec)));
        std::string path_text;
        path_text.reserve(prefix.size() + name.size());
        path_text += prefix;
        path_text += name;
        backups.push_back({std::move(path_text),
                           prefix.size(),
                           modified,
                           static_cast<std::uintmax_t>(status.st_size),
                           {}});
    }
    ::closedir(directory);
    // Stable, so that copies of the same second stay in the order the directory gave them.
    std::stable_sort(backups.begin(), backups.end(), [](const BackupFile& a, const BackupFile& b) {
        return a.modified > b.modified;
    });
    return backups;
}

Result<std::vector<BackupFile>> find_backups(const std::filesystem::path& backup_dir) {
    try {
        std::filesystem::create_directories(backup_dir);
        std::vector<BackupFile> backups = list_backups(backup_dir);
        // The copies are listed even when the index cannot be had; the cleanup, which needs
        // it, then fails with the reason.
        try {
            read_backup_index(backup_dir).mark(backups);
        } catch (const StoreError&) {
        }
        return Result<std::vector<BackupFile>>::success(std::move(backups));
    } catch (const std::exception& e) {
        return Result<std::vector<BackupFile>>::failure(exception_reason(e));
    }
}

}  // namespace velmoro::store
