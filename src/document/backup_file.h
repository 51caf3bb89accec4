#pragma once
// A backup copy as the store lists it and the backup browser shows it, what the user marked on
// it, and the retention rule that decides which automatic copies go.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace velmoro::document {

/// What the backup folder's index says of one copy. A copy without an entry has none of these:
/// an ordinary automatic copy.
struct BackupMarks {
    std::string note;     // "恢复前", "升级前 1.0.0 → 1.1.0", or the user's own words
    bool kept = false;    // "永久保留": the retention rule never removes it
    bool manual = false;  // made by "手动备份": the retention rule never removes it

    [[nodiscard]] bool empty() const { return note.empty() && !kept && !manual; }
    [[nodiscard]] bool protected_from_cleanup() const { return kept || manual; }
    friend bool operator==(const BackupMarks&, const BackupMarks&) = default;
};

/// One backup copy. Its path is held as one text, directory and name together: made for every
/// copy in the directory, a std::filesystem::path (which splits itself into components when
/// made) and a separate name cost the listing three times the user time of everything else.
struct BackupFile {
    std::string path_text;     // the backup directory, "/", the file name
    std::size_t name_start{};  // where the file name begins in `path_text`
    std::chrono::system_clock::time_point modified;
    std::uintmax_t size = 0;  // bytes
    BackupMarks marks;        // filled when the listing was read together with the index

    [[nodiscard]] std::filesystem::path path() const { return path_text; }
    [[nodiscard]] std::string_view file_name() const {
        return std::string_view(path_text).substr(name_start);
    }
};

/// Which automatic copies stay: the `recent_count` newest of the last `recent_hours`, then the
/// newest of each calendar day for `daily_days` days, then the newest of each ISO week for
/// `weekly_weeks` weeks; never fewer than `minimum` copies in all.
struct RetentionRule {
    bool on = true;
    int recent_count = 50;
    int recent_hours = 24;
    int daily_days = 30;
    int weekly_weeks = 26;
    int minimum = 10;

    friend bool operator==(const RetentionRule&, const RetentionRule&) = default;
};

/// A copy the rule would remove, and why.
struct BackupRemoval {
    std::string path_text;
    std::size_t name_start{};
    std::uintmax_t size = 0;
    std::string reason;  // "同一天有更新的副本", ...

    [[nodiscard]] std::string_view file_name() const {
        return std::string_view(path_text).substr(name_start);
    }
};

/// What a cleanup would remove, newest first.
struct CleanupPlan {
    std::vector<BackupRemoval> removals;
    /// The folder's first cleanup has not been agreed to yet: the user is to see it first.
    bool needs_agreement = false;

    [[nodiscard]] std::uintmax_t total_size() const {
        std::uintmax_t total = 0;
        for (const BackupRemoval& removal : removals) {
            total += removal.size;
        }
        return total;
    }
};

/// What a cleanup did.
struct CleanupDone {
    int removed = 0;
    std::uintmax_t freed = 0;  // bytes
};

}  // namespace velmoro::document
