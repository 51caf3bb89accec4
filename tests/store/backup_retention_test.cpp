// The retention rule over made-up listings: exactly the expected copies stay, and the reasons of
// those that go. Then the rule on disk: the index of notes and marks, one that does not read,
// and a cleanup that removes exactly its plan.

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/backup_index.h"
#include "store/backup_list.h"
#include "store/backup_retention.h"
#include "store/config_files.h"
#include "support/backup_names.h"
#include "support/scratch_directory.h"

namespace velmoro::store {
namespace {

using document::Result;

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;
using document::BackupMarks;

Clock::time_point local(int year, int month, int day, int hour = 12) {
    return velmoro::test_support::local_time_point(year, month, day, hour);
}

// Names from here are compared with >= in the tests below, which works because the date and time
// in them have a fixed width, so text order is time order.
std::string name_at(Clock::time_point when, int sequence = 0) {
    return velmoro::test_support::backup_name_at(when, sequence);
}

// Each copy gets the same epoch time, so the rule can rank copies by nothing but the stamp in the
// name. The 100 is the size that the removals are later expected to report.
BackupFile listed(const std::string& name, BackupMarks marks = {}) {
    return {"/old/" + name, 5, Clock::time_point{}, 100, std::move(marks)};
}

/// The planning day: Wednesday 18 June 2025, noon. Its ISO week starts on Monday 16 June.
const Clock::time_point NOW = local(2025, 6, 18);

using Listing = std::vector<BackupFile>;

BackupMarks manual_mark() {
    BackupMarks marks;
    marks.manual = true;
    return marks;
}

// Runs newest first from 18 June 2025 back to 20 June 2023, which is 729 days earlier.
Listing daily_for_two_years() {
    Listing copies;
    for (int day = 0; day < 730; ++day) {
        copies.push_back(listed(name_at(local(2025, 6, 18, 10) - std::chrono::days(day))));
    }
    return copies;
}

// Each case pairs a listing with a predicate that states independently which names stay. An empty
// rule takes the defaults: 50 recent copies, 30 days, 26 weeks and a minimum of 10. The last case
// shows that recent_count is limited in time as well: five recent daily copies would reach back to
// 14 June, yet just 16 to 18 June stay.
TEST(RetentionRule, KeepsExactlyTheExpectedCopies) {
    struct Case {
        const char* what;
        std::function<Listing()> listing;
        std::function<bool(const std::string& name)> stays;
        RetentionRule rule;
    };
    // The set sorts by name, so *begin() is the older copy, 140 minutes before noon (09:40). It
    // gets the manual mark below, and the 09:50 copy gets the kept mark.
    const std::set<std::string> marked = {name_at(NOW - std::chrono::minutes(130)),
                                          name_at(NOW - std::chrono::minutes(140))};
    const std::vector<Case> cases = {
        {"a burst of 200 copies within the last hour: the 50 newest",
         [] {
             Listing copies;
             // The copies are 18 seconds apart, so the oldest is 199 * 18 = 3582 seconds back,
             // just inside the hour.
             for (int i = 0; i < 200; ++i) {
                 copies.push_back(listed(name_at(NOW - std::chrono::seconds(i * 18))));
             }
             return copies;
         },
         [](const std::string& name) {
             // Counting from 0, the 50th newest copy is 49 * 18 = 882 seconds before noon, at
             // 11:45:18.
             return name >= name_at(NOW - std::chrono::seconds(49 * 18));
         },
         {}},
        {"one copy a day for two years: 30 days, then the Sundays back to 29 Dec 2024",
         daily_for_two_years,
         [](const std::string& name) {
             // 20 May to 18 June is 30 days with both ends counted. Fifty daily copies would reach
             // back to 30 April, so the recent count does not extend this span.
             if (name >= name_at(local(2025, 5, 20, 0))) {
                 return true;
             }
             // ISO weeks end on Sunday, so with one copy a day the Sunday copy is the newest of
             // its week. Counting the week of 16 June as the first, the 26th begins on 23 December
             // 2024 and its Sunday is the 29th. The copy of 19 May goes, because its week has
             // newer ones up to 25 May.
             for (auto sunday = local(2024, 12, 29, 10); sunday < local(2025, 5, 20, 0);
                  sunday += std::chrono::days(7)) {
                 if (name == name_at(sunday)) {
                     return true;
                 }
             }
             return false;
         },
         {}},
        {"a copy on the 1st of each month: the weeks of the last 26, then the minimum of 10",
         [] {
             Listing copies;
             for (int month = 0; month < 12; ++month) {
                 // Integer division and remainder turn the counter into a year and a month: 0
                 // gives July 2024, 5 gives December 2024, 6 gives January 2025 and 11 gives June
                 // 2025.
                 copies.push_back(
                     listed(name_at(local(2024 + (6 + month) / 12, (6 + month) % 12 + 1, 1))));
             }
             return copies;
         },
         // 2025-01 to 2025-06 are each the newest of their week within 26 weeks; of the older
         // ones, the four newest come back for the minimum; 2024-07 and 2024-08 go
         [](const std::string& name) { return name >= name_at(local(2024, 9, 1)); },
         {}},
        {"copies of one second: the last of them is the newest",
         [] {
             Listing copies;
             for (int n = 0; n < 3; ++n) {
                 // All three share the stamp of 8 January 2025 and differ in their sequence
                 // number, so within that week the highest number, 2, has to win.
                 copies.push_back(listed(name_at(local(2025, 1, 8), n)));
             }
             for (int day = 0; day < 10; ++day) {
                 copies.push_back(listed(name_at(NOW - std::chrono::days(day))));
             }
             return copies;
         },
         [](const std::string& name) {
             return name != name_at(local(2025, 1, 8), 0) && name != name_at(local(2025, 1, 8), 1);
         },
         {.minimum = 0}},
        {"manual and kept copies, foreign files: never removed, and they count for the minimum",
         [&] {
             Listing copies;
             // The copies are ten minutes apart, from noon back to 19:30 the day before. Number 70
             // is at 00:20, outside the 50 newest, which end at 03:50, and its day has newer
             // copies. Number 73, at 23:50, is the newest of 17 June and stays for that day.
             for (int i = 0; i < 100; ++i) {
                 const std::string name = name_at(NOW - std::chrono::minutes(i * 10));
                 BackupMarks marks;
                 if (name == *marked.begin()) {
                     marks = manual_mark();
                 } else if (marked.contains(name)) {
                     marks = {.note = "恢复前", .kept = true};
                 } else if (i == 70) {
                     marks.note = "只有备注";  // a note alone keeps nothing
                 }
                 copies.push_back(listed(name, marks));
             }
             // None of these three yields a stamp: the first has no date, the second names 30
             // February, and the third ends in an underscore with no number after it. Without a
             // stamp the rule cannot place a copy in time, so it leaves it alone.
             copies.push_back(listed("bot_config_old.toml.bak"));
             copies.push_back(listed("bot_config_20250230_120000.toml.bak"));
             copies.push_back(listed("bot_config_20250101_120000_.toml.bak"));
             return copies;
         },
         [&](const std::string& name) {
             // the 50 newest, and the newest of yesterday (23:50)
             return marked.contains(name) || !backup_stamp_of(name) ||
                    name >= name_at(NOW - std::chrono::minutes(49 * 10)) ||
                    name == name_at(NOW - std::chrono::minutes(73 * 10));
         },
         {}},
        {"fewer copies than the minimum: nothing goes",
         [] {
             Listing copies;
             // All nine, from 2015 to 2023, are far older than 26 weeks, so nothing but the
             // minimum of ten holds them.
             for (int year = 0; year < 9; ++year) {
                 copies.push_back(listed(name_at(local(2015 + year, 3, 3))));
             }
             return copies;
         },
         [](const std::string&) { return true; },
         {}},
        {"numbers of the user's own: 5 recent, 3 days, no weeks",
         daily_for_two_years,
         [](const std::string& name) { return name >= name_at(local(2025, 6, 16, 0)); },
         {.recent_count = 5, .daily_days = 3, .weekly_weeks = 0, .minimum = 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Listing listing = c.listing();
        const CleanupPlan plan = plan_cleanup(listing, c.rule, NOW);
        std::set<std::string> removed;
        for (const auto& removal : plan.removals) {
            removed.emplace(removal.file_name());
            EXPECT_EQ(removal.size, 100U);
        }
        for (const BackupFile& copy : listing) {
            const std::string name(copy.file_name());
            // Checks both directions for each listed copy: one that should stay must not be in the
            // plan, and one that should go must be in it.
            EXPECT_EQ(removed.contains(name), !c.stays(name)) << name;
        }
    }
}

TEST(RetentionRule, SaysWhyEachCopyGoes) {
    // With a minimum of 0 no old copy is brought back to make up the number, so each reason comes
    // from the age rules alone.
    const CleanupPlan plan = plan_cleanup(daily_for_two_years(), {.minimum = 0}, NOW);
    const auto reason_of = [&](const std::string& name) {
        for (const auto& removal : plan.removals) {
            if (removal.file_name() == name) {
                return removal.reason;
            }
        }
        // A copy absent from the plan yields this text, so a wrongly kept copy shows up plainly in
        // the failed comparison.
        return std::string("(stays)");
    };
    // 1 January 2025 falls in the week ending on Sunday 5 January, whose copy is newer. 1 June
    // 2024 lies before the oldest week covered, which begins on 23 December 2024.
    EXPECT_EQ(reason_of(name_at(local(2025, 1, 1, 10))), "同一周有更新的副本");
    EXPECT_EQ(reason_of(name_at(local(2024, 6, 1, 10))), "早于 26 周，超出保留期限");

    // Eight days back is within the daily span, so one copy of that day stays: the one from 09:00,
    // while the one from 08:00 goes.
    Listing one_day = {listed(name_at(local(2025, 6, 10, 9))),
                       listed(name_at(local(2025, 6, 10, 8)))};
    const CleanupPlan same_day = plan_cleanup(one_day, {.minimum = 0}, NOW);
    ASSERT_EQ(same_day.removals.size(), 1U);
    EXPECT_EQ(same_day.removals[0].reason, "同一天有更新的副本");
    EXPECT_EQ(same_day.removals[0].file_name(), name_at(local(2025, 6, 10, 8)));
}

class RetentionOnDisk : public testing::Test {
  protected:
    void SetUp() override {
        config_ = scratch_.path() / "config" / "bot_config.toml";
        fs::create_directories(config_.parent_path());
        old_ = backup_dir_for(config_);
        fs::create_directories(old_);
    }

    // The modification time is left at the moment of writing, although the names carry dates in
    // 2023 or 2024. The plans below still treat these files as old, so on disk too the stamp in
    // the name decides.
    void put(const std::string& name,
             const std::string& text = "[inner]\nversion = \"1\"\n") const {
        std::ofstream(old_ / name, std::ios::binary) << text;
    }

    // Returns every entry of the folder, not just backups, so the index, an index set aside and
    // even a subfolder count in the comparisons below.
    [[nodiscard]] std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(old_)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    velmoro::test_support::ScratchDirectory scratch_{"velmoro-retention"};
    fs::path config_;
    fs::path old_;
};

TEST_F(RetentionOnDisk, MarkedCopiesAreRecordedAndACleanupRemovesExactlyItsPlan) {
    std::ofstream(config_) << "[inner]\nversion = \"1\"\n";
    for (int day = 1; day <= 20; ++day) {
        put(name_at(local(2024, 1, day)));
    }
    put("notes.txt");
    // The two marked copies are dated 2023, older than all the others, so age would remove them
    // first and their marks are what saves them.
    const Result<fs::path> manual =
        make_marked_backup_copy(config_, manual_mark(), local(2023, 5, 5));
    const Result<fs::path> kept = make_marked_backup_copy(
        config_, {.note = "升级前 1.0.0 → 1.1.0", .kept = true}, local(2023, 5, 6));
    ASSERT_TRUE(manual.ok() && kept.ok());
    const BackupIndex index = read_backup_index(old_);
    EXPECT_EQ(index.marks_of(manual.value().filename().string()), manual_mark());
    EXPECT_EQ(index.marks_of(kept.value().filename().string()),
              (BackupMarks{.note = "升级前 1.0.0 → 1.1.0", .kept = true}));
    // Recording marks writes to the index but must not count as consent to a cleanup of the
    // folder.
    EXPECT_FALSE(index.cleanup_agreed);

    const Result<CleanupPlan> plan = plan_backup_cleanup(old_, {}, NOW);
    ASSERT_TRUE(plan.ok()) << plan.reason();
    EXPECT_TRUE(plan.value().needs_agreement);
    // The January copies are all long out of the rule's weeks: the minimum of ten is the two
    // marked copies and the eight newest of them.
    std::set<std::string> expected = files();
    // There are 22 copies, 20 from January and two marked. Ten stay, so the 12 oldest January
    // copies go and those of the 13th to the 20th remain. notes.txt and the index stay in the
    // expected set.
    for (int day = 1; day <= 12; ++day) {
        expected.erase(name_at(local(2024, 1, day)));
    }
    ASSERT_EQ(plan.value().removals.size(), 12U);

    // A copy marked after the plan was made stays all the same.
    const std::string marked_late = name_at(local(2024, 1, 10));
    // The copy of 10 January is already in the plan. Its new mark has to be honoured at removal
    // time, so remove_backup_copies must look at the current index and not rely on the plan alone.
    update_backup_index(old_,
                        [&](BackupIndex& i) { i.set(marked_late, {.note = "", .kept = true}); });
    expected.insert(marked_late);
    const Result<CleanupDone> done = remove_backup_copies(old_, plan.value(), true);
    ASSERT_TRUE(done.ok()) << done.reason();
    // Twelve planned removals less the copy marked late.
    EXPECT_EQ(done.value().removed, 11);
    EXPECT_EQ(files(), expected);
    // The agreement passed as true above is stored in the index, so the next plan for this folder
    // no longer asks for it.
    EXPECT_TRUE(read_backup_index(old_).cleanup_agreed);
    EXPECT_FALSE(plan_backup_cleanup(old_, {}, NOW).value().needs_agreement);
}

TEST_F(RetentionOnDisk, AnIndexThatDoesNotReadIsSetAsideAndItsCopiesStay) {
    // Four ways to fail: broken TOML syntax, bytes that are not UTF-8, a number where a table
    // belongs, and a string where a mark should be true or false. The last parses as TOML and
    // names an existing copy, yet the index as a whole is rejected.
    const std::vector<std::string> unreadable = {
        "[copies\nnot toml", "\xff\xfe not UTF-8", "copies = 3\n",
        "[copies.\"bot_config_20240101_120000.toml.bak\"]\nmanual = \"yes\"\n"};
    for (const std::string& text : unreadable) {
        SCOPED_TRACE(text);
        // Starting each round with an empty folder keeps the index set aside in the previous round
        // out of the count of 13 below.
        fs::remove_all(old_);
        fs::create_directories(old_);
        for (int day = 1; day <= 12; ++day) {
            put(name_at(local(2024, 1, day)));
        }
        std::ofstream(old_ / BACKUP_INDEX_NAME, std::ios::binary) << text;

        const BackupIndex index = read_backup_index(old_);
        EXPECT_TRUE(index.copies.empty());
        EXPECT_FALSE(fs::exists(old_ / BACKUP_INDEX_NAME));
        ASSERT_FALSE(index.set_aside.empty());
        std::ifstream aside(index.set_aside, std::ios::binary);
        // The bytes must survive unchanged, so that whatever the user had in the index can still
        // be recovered from the file set aside.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), text);

        // Every copy counts as ordinary, and the folder's cleanup is to be agreed afresh.
        const Result<CleanupPlan> plan = plan_backup_cleanup(old_, {}, NOW);
        ASSERT_TRUE(plan.ok());
        // With no marks left to read, twelve ordinary copies against the minimum of ten leave two
        // to remove.
        EXPECT_EQ(plan.value().removals.size(), 2U);
        EXPECT_TRUE(plan.value().needs_agreement);
        EXPECT_EQ(files().size(), 13U) << "twelve copies and the index set aside";
    }
}

TEST_F(RetentionOnDisk, ACopyThatCannotBeRemovedStopsTheCleanupWithItsReason) {
    for (int day = 1; day <= 12; ++day) {
        put(name_at(local(2024, 1, day)));
    }
    const CleanupPlan plan = plan_backup_cleanup(old_, {}, NOW).value();
    ASSERT_EQ(plan.removals.size(), 2U);
    // Something in its place that unlink refuses, whoever runs the test: a folder.
    const fs::path first = old_ / std::string(plan.removals[0].file_name());
    // The swap comes after planning, so the plan still lists this name as a file to remove.
    fs::remove(first);
    fs::create_directory(first);
    const Result<CleanupDone> done = remove_backup_copies(old_, plan, true);
    ASSERT_FALSE(done.ok());
    EXPECT_NE(done.reason().find(std::string(plan.removals[0].file_name())), std::string::npos)
        << done.reason();
    // The folder standing in for the first copy counts among the twelve. Planning wrote no index,
    // so the thirteenth entry shows that remove_backup_copies writes it before the removal fails.
    EXPECT_EQ(files().size(), 13U) << "the twelve copies and the index, untouched";
    // The second planned copy is still there, because the cleanup stops at the first failure and
    // does not go on to the rest.
    EXPECT_TRUE(fs::exists(old_ / std::string(plan.removals[1].file_name())));
}

}  // namespace
}  // namespace velmoro::store
