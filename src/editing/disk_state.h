#pragma once
// What the editor knows of the configuration file on disk: the content it last loaded or wrote.
// A change made by another program is told from the editor's own by that content, never by
// modification times, which a copy keeps and a coarse clock shares between two writes. Only the
// stamp of a load (store/file_stamp.h) spares reading the content again, while it shows that
// nothing has written the file since the load read it.

#include <filesystem>
#include <optional>
#include <string>

#include "document/config_value.h"
#include "document/result.h"

namespace velmoro::store {
struct LoadResult;
}

namespace velmoro::editing {

class DiskState {
  public:
    explicit DiskState(std::filesystem::path config_path);

    /// The file now holds what the editor loaded or wrote, whose fingerprint is `fingerprint`
    /// (nothing: the editor knows there is no file).
    void known(std::optional<document::Fingerprint> fingerprint);
    /// Takes what the file holds now as the editor's own: after a load that found nothing
    /// usable in it.
    void take_disk();
    /// After loading the file: what the load read, no file, or (when it failed) the file as it
    /// is, so that only a later change counts as one. While the file keeps the stamp the load
    /// gave, it is taken to hold what was read, without reading it again.
    void loaded(const store::LoadResult& load);

    /// Whether the file no longer holds what the editor last loaded or wrote. A file that
    /// cannot be read, or that appeared or went away, has changed too.
    [[nodiscard]] bool changed_outside() const;

    /// The user chose to keep the editor's version over what the file holds now: that content
    /// counts as known, so the next save writes over it without asking; a later change by
    /// another program is told again.
    void ignore();

    /// What writing `tree` over the file would change, as the overwrite question's detailed
    /// text: a first line that sums it up, then "path: 文件中 → 编辑器中" per setting.
    [[nodiscard]] std::string overwrite_text(const document::Table& tree) const;

  private:
    struct DiskContent {
        enum class Kind { Missing, Unreadable, Text };
        Kind kind = Kind::Missing;
        document::Fingerprint fingerprint = 0;  // Text

        bool operator==(const DiskContent&) const = default;
    };
    [[nodiscard]] DiskContent disk_now() const;

    std::filesystem::path config_path_;
    std::optional<DiskContent> known_;                // nothing before the first load
    std::optional<document::FileStamp> known_stamp_;  // of the file known_ was loaded from
};

}  // namespace velmoro::editing
