#include "store/backup_retention.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <numeric>
#include <unordered_set>

#include "store/backup_index.h"
#include "store/backup_list.h"
#include "store/reason_text.h"

namespace velmoro::store {

using document::Result;

namespace fs = std::filesystem;
using document::BackupRemoval;

namespace {

constexpr std::int64_t SECONDS_PER_DAY = 86400;

bool digits(std::string_view text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::int64_t days_of(int year, int month, int day) {
    using namespace std::chrono;
    return sys_days(year_month_day(std::chrono::year(year),
                                   std::chrono::month(static_cast<unsigned>(month)),
                                   std::chrono::day(static_cast<unsigned>(day))))
        .time_since_epoch()
        .count();
}

/// The Monday that starts the ISO week of `days`: every ISO week has exactly one.
std::int64_t week_of(std::int64_t days) {
    const unsigned iso_day =
        std::chrono::weekday(std::chrono::sys_days(std::chrono::days(days))).iso_encoding();
    return days - static_cast<std::int64_t>(iso_day - 1);
}

/// One of the editor's copies as the rule sees it.
struct Copy {
    std::size_t index;  // in the listing
    BackupStamp stamp;
    bool stays = false;
};

}  // namespace

std::optional<BackupStamp> backup_stamp_of(std::string_view name) {
    if (!is_backup_name(name)) {
        return std::nullopt;
    }
    std::string_view stamp = name.substr(BACKUP_PREFIX.size(),
                                         name.size() - BACKUP_PREFIX.size() - BACKUP_SUFFIX.size());
    // YYYYMMDD_HHMMSS, then _N for a second copy of the same second
    if (stamp.size() < 15 || stamp[8] != '_') {
        return std::nullopt;
    }
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    BackupStamp result;
    if (!digits(stamp.substr(0, 4), year) || !digits(stamp.substr(4, 2), month) ||
        !digits(stamp.substr(6, 2), day) || !digits(stamp.substr(9, 2), hour) ||
        !digits(stamp.substr(11, 2), minute) || !digits(stamp.substr(13, 2), second)) {
        return std::nullopt;
    }
    if (stamp.size() > 15) {
        if (stamp[15] != '_' || stamp.size() == 16 || !digits(stamp.substr(16), result.sequence)) {
            return std::nullopt;
        }
    }
    const std::chrono::year_month_day date{std::chrono::year(year),
                                           std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    if (!date.ok() || hour > 23 || minute > 59 || second > 60) {
        return std::nullopt;
    }
    result.days = days_of(year, month, day);
    result.seconds = result.days * SECONDS_PER_DAY + std::int64_t{hour} * 3600 +
                     std::int64_t{minute} * 60 + second;
    return result;
}

CleanupPlan plan_cleanup(const std::vector<BackupFile>& listing, const RetentionRule& rule,
                         std::chrono::system_clock::time_point now) {
    // The wall clock of now, counted like the names: no time zone work per copy, so planning
    // costs little beside the listing it reads. Near a clock change an age may be an hour off.
    const std::time_t now_seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    ::localtime_r(&now_seconds, &local);
    const std::int64_t today = days_of(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    const std::int64_t now_local = today * SECONDS_PER_DAY + std::int64_t{local.tm_hour} * 3600 +
                                   std::int64_t{local.tm_min} * 60 + local.tm_sec;
    const std::int64_t this_week = week_of(today);

    std::vector<Copy> copies;
    copies.reserve(listing.size());
    for (std::size_t i = 0; i < listing.size(); ++i) {
        if (std::optional<BackupStamp> stamp = backup_stamp_of(listing[i].file_name())) {
            copies.push_back({i, *stamp, listing[i].marks.protected_from_cleanup()});
        }
    }
    // Newest first by the name's time; the modification time may have been reset by a copy.
    std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
        return a.stamp.seconds != b.stamp.seconds ? a.stamp.seconds > b.stamp.seconds
                                                  : a.stamp.sequence > b.stamp.sequence;
    });

    const std::int64_t recent_span = std::int64_t{rule.recent_hours} * 3600;
    int recent_kept = 0;
    std::int64_t last_day = INT64_MIN;
    std::int64_t last_week = INT64_MIN;
    for (Copy& copy : copies) {
        const std::int64_t age = now_local - copy.stamp.seconds;
        if (age < recent_span && recent_kept < rule.recent_count) {
            ++recent_kept;
            copy.stays = true;
        }
        // Sorted newest first, so the first copy met of a day or a week is its newest.
        if (copy.stamp.days != last_day) {
            last_day = copy.stamp.days;
            if (today - copy.stamp.days < rule.daily_days) {
                copy.stays = true;
            }
        }
        const std::int64_t week = week_of(copy.stamp.days);
        if (week != last_week) {
            last_week = week;
            if ((this_week - week) / 7 < rule.weekly_weeks) {
                copy.stays = true;
            }
        }
    }

    std::size_t staying = static_cast<std::size_t>(
        std::count_if(copies.begin(), copies.end(), [](const Copy& c) { return c.stays; }));
    const auto minimum = static_cast<std::size_t>(std::max(rule.minimum, 0));
    for (Copy& copy : copies) {
        if (staying >= minimum) {
            break;
        }
        if (!copy.stays) {
            copy.stays = true;  // the newest of those that would go come back first
            ++staying;
        }
    }

    CleanupPlan plan;
    for (const Copy& copy : copies) {
        if (copy.stays) {
            continue;
        }
        const BackupFile& file = listing[copy.index];
        std::string reason;
        if (today - copy.stamp.days < rule.daily_days) {
            reason = "同一天有更新的副本";
        } else if ((this_week - week_of(copy.stamp.days)) / 7 < rule.weekly_weeks) {
            reason = "同一周有更新的副本";
        } else {
            reason = "早于 " + std::to_string(rule.weekly_weeks) + " 周，超出保留期限";
        }
        plan.removals.push_back({file.path_text, file.name_start, file.size, std::move(reason)});
    }
    return plan;
}

Result<CleanupPlan> plan_backup_cleanup(const fs::path& backup_dir, const RetentionRule& rule,
                                        std::chrono::system_clock::time_point now) {
    try {
        std::error_code error;
        if (!fs::exists(backup_dir, error)) {
            return Result<CleanupPlan>::success({});
        }
        const BackupIndex index = read_backup_index(backup_dir);
        std::vector<BackupFile> listing = list_backups(backup_dir);
        index.mark(listing);
        CleanupPlan plan = plan_cleanup(listing, rule, now);
        plan.needs_agreement = !index.cleanup_agreed && !plan.removals.empty();
        return Result<CleanupPlan>::success(std::move(plan));
    } catch (const std::exception& e) {
        return Result<CleanupPlan>::failure(exception_reason(e));
    }
}

Result<CleanupDone> remove_backup_copies(const fs::path& backup_dir, const CleanupPlan& plan,
                                         bool agreed) {
    CleanupDone done;
    try {
        BackupIndex index = read_backup_index(backup_dir);
        std::string failure;
        for (const BackupRemoval& removal : plan.removals) {
            const std::string name(removal.file_name());
            // Only a copy in this folder by the editor's own name, never one marked since the
            // plan was made.
            if (!backup_stamp_of(name) || index.marks_of(name).protected_from_cleanup()) {
                continue;
            }
            const fs::path copy = backup_dir / name;
            if (::unlink(copy.c_str()) != 0 && errno != ENOENT) {
                failure = copy.string() + ": 无法删除: " + system_reason(errno);
                break;
            }
            index.copies.erase(name);
            ++done.removed;
            done.freed += removal.size;
        }
        if (agreed) {
            index.cleanup_agreed = true;
        }
        // The copies are gone before their entries: a kill in between leaves entries of copies
        // that are not there, which nothing reads.
        write_backup_index(backup_dir, index);
        if (!failure.empty()) {
            return Result<CleanupDone>::failure(failure);
        }
        return Result<CleanupDone>::success(done);
    } catch (const std::exception& e) {
        return Result<CleanupDone>::failure(exception_reason(e));
    }
}

}  // namespace velmoro::store
