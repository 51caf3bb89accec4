#include "editing/disk_state.h"

#include <system_error>
#include <utility>

#include "document/tree_diff.h"
#include "editing/change_list.h"
#include "store/config_files.h"

namespace velmoro::editing {

DiskState::DiskState(std::filesystem::path config_path) : config_path_(std::move(config_path)) {}

void DiskState::known(std::optional<document::Fingerprint> fingerprint) {
    known_ = fingerprint ? DiskContent{DiskContent::Kind::Text, *fingerprint} : DiskContent{};
    known_stamp_.reset();
}

void DiskState::take_disk() {
    known_ = disk_now();
    known_stamp_.reset();
}

void DiskState::loaded(const store::LoadResult& load) {
    switch (load.outcome) {
        case store::LoadResult::Outcome::Loaded:
            known(load.fingerprint);
            known_stamp_ = load.stamp;
            return;
        case store::LoadResult::Outcome::Missing:
            known(std::nullopt);
            return;
        case store::LoadResult::Outcome::Failed:
            take_disk();
            return;
    }
}

DiskState::DiskContent DiskState::disk_now() const {
    const document::Result<std::optional<document::Fingerprint>> now =
        store::fingerprint_file(config_path_);
    if (!now) {
        return {DiskContent::Kind::Unreadable};
    }
    if (!now.value()) {
        return {DiskContent::Kind::Missing};
    }
    return {DiskContent::Kind::Text, *now.value()};
}

bool DiskState::changed_outside() const {
    // The window asks as soon as it shows the file, right after the load: reading and hashing
    // the bytes the load had just read doubled the file work of a start-up.
    if (known_stamp_ && store::file_stamp(config_path_) == known_stamp_) {
        return false;
    }
    return disk_now() != known_;
}

void DiskState::ignore() {
    // Merely hiding the bar left every later save refusing without a word: "忽略" means the
    // user keeps their version, and the save that follows is theirs to make.
    take_disk();
}

std::string DiskState::overwrite_text(const document::Table& tree) const {
    std::error_code error;
    if (!std::filesystem::exists(config_path_, error) && !error) {
        return "配置文件已被删除，覆盖将重新创建它。";
    }
    document::Result<document::Table> on_disk = store::read_config(config_path_);
    if (!on_disk) {
        return "文件中的配置无法解析: " + on_disk.reason();
    }
    const auto changes = document::setting_changes(on_disk.value(), tree);
    if (changes.empty()) {
        return "文件中的设置与编辑器中的相同，只是写法不同。";
    }
    return "覆盖将更改 " + std::to_string(changes.size()) + " 项设置（文件中 → 编辑器中）：\n" +
           change_lines(changes);
}

}  // namespace velmoro::editing
