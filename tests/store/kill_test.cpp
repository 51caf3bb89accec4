// Saves killed at random moments. A child process saves two different large trees in turn,
// without pause; the parent kills it with SIGKILL after a random delay, again and again. After
// every kill the file must load and be one of the two trees, every backup must load and be one
// of them too, and at most one temporary file (the one the kill interrupted) may be left in
// each directory.
//
// VELMORO_KILL_ROUNDS sets the number of kills (100 by default).

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <thread>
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

using document::identical;
using document::List;
using document::Table;

/// About `settings` settings under sections of twenty, with Chinese texts and every kind of
/// scalar; `variant` changes every value, so the two trees and their texts differ throughout.
Table large_tree(int settings, int variant) {
    Table root;
    Table section;
    for (int i = 0; i < settings; ++i) {
        const std::string key = "setting_" + std::to_string(i);
        switch (i % 5) {
            case 0:
                section.assign(key, "提示词 " + std::to_string(i * 7 + variant) +
                                        "：请用简短的中文回答。\n第二行 \"引号\"");
                break;
            case 1:
                section.assign(key, std::int64_t{1'000'000'000} + i + variant);
                break;
            case 2:
                section.assign(key, 0.5 + i + variant);
                break;
            case 3:
                section.assign(key, (i + variant) % 2 == 0);
                break;
            default:
                section.assign(key, List{"群" + std::to_string(i), std::int64_t{variant}});
        }
        if (i % 20 == 19) {
            root.assign("section_" + std::to_string(i / 20), std::move(section));
            section = Table{};
        }
    }
    return root;
}

int rounds() {
    const char* text = std::getenv("VELMORO_KILL_ROUNDS");
    return text != nullptr ? std::atoi(text) : 100;
}

/// Our temporary files ("." + name + ".tmp-" + suffix) in `directory`.
int temporaries_in(const fs::path& directory) {
    int count = 0;
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        count += name.starts_with(".") && name.find(".tmp-") != std::string::npos ? 1 : 0;
    }
    return count;
}

TEST(KilledSaves, LeaveOneOfTheTwoTreesWholeAndEveryBackupLoadable) {
    const velmoro::test_support::ScratchDirectory scratch("velmoro-kill");
    const fs::path& dir = scratch.path();
    const fs::path config = dir / "config" / "bot_config.toml";
    fs::create_directory(dir / "config");
    const fs::path old_dir = backup_dir_for(config);

    // About 500 KB of TOML each: a save takes long enough for kills to land in every step.
    const Table trees[2] = {large_tree(5000, 0), large_tree(5000, 1)};
    ASSERT_TRUE(save_config(trees[0], config).ok());
    ASSERT_TRUE(save_config(trees[1], config).ok());  // and the backup directory with a backup

    const auto is_one_of_the_trees = [&](const fs::path& file) {
        const Result<Table> read = read_config(file);
        if (!read) {
            ADD_FAILURE() << read.reason();
            return false;
        }
        return identical(read.value(), trees[0]) || identical(read.value(), trees[1]);
    };

    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> delay_us(0, 60'000);
    std::map<std::string, bool> checked_backups;  // a backup, once written, never changes
    const int kills = rounds();
    for (int round = 0; round < kills; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::freopen("/dev/null", "w", stdout);  // the console lines of failed saves
            for (int i = 0;; ++i) {
                (void)save_config(trees[i % 2], config);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended on its own";

        SCOPED_TRACE("after kill " + std::to_string(round + 1));
        ASSERT_TRUE(is_one_of_the_trees(config));
        for (const BackupFile& backup : list_backups(old_dir)) {
            if (checked_backups.emplace(std::string(backup.file_name()), true).second) {
                SCOPED_TRACE(std::string(backup.file_name()));
                EXPECT_TRUE(is_one_of_the_trees(backup.path()));
            }
        }
        ASSERT_LE(temporaries_in(config.parent_path()), 1);
        ASSERT_LE(temporaries_in(old_dir), 1);
    }
}

// Cleanups killed at random moments: each copy the plan named is either there, whole, or gone;
// every other copy and file is there; the index always reads, and never speaks of a manual or
// kept copy that is gone.
TEST(KilledCleanups, LeaveEachCopyThereOrRemovedAndTheIndexReadable) {
    const velmoro::test_support::ScratchDirectory scratch("velmoro-kill-cleanup");
    const fs::path old_dir = scratch.path() / "old";
    const std::string text = "[inner]\nversion = \"1.0.0\"\n";
    const auto name_of = [](int hours_ago) {
        return velmoro::test_support::backup_name_at(Clock::now() - std::chrono::hours(hours_ago));
    };

    std::mt19937 random(std::random_device{}());
    // About the time a cleanup of this folder takes, so that kills land in every step of it.
    std::uniform_int_distribution<int> delay_us(0, 3'000);
    const int kills = std::max(rounds() / 4, 10);
    int interrupted = 0;
    for (int round = 0; round < kills; ++round) {
        // A copy every three hours for 90 days, a manual and a kept one among them, a foreign file.
        fs::remove_all(old_dir);
        fs::create_directories(old_dir);
        std::vector<std::string> names;
        for (int hours = 0; hours < 90 * 24; hours += 3) {
            names.push_back(name_of(hours));
            std::ofstream(old_dir / names.back(), std::ios::binary) << text;
        }
        std::ofstream(old_dir / "notes.txt") << "mine";
        BackupIndex index;
        BackupMarks manual;
        manual.manual = true;
        index.set(names[400], manual);
        index.set(names[500], {.note = "恢复前", .kept = true});
        index.set(names[600], {.note = "只有备注", .kept = false});
        write_backup_index(old_dir, index);
        const CleanupPlan plan = plan_backup_cleanup(old_dir, {}, Clock::now()).value();
        ASSERT_GT(plan.removals.size(), 500U);
        std::set<std::string> planned;
        for (const auto& removal : plan.removals) {
            planned.emplace(removal.file_name());
        }

        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::freopen("/dev/null", "w", stdout);
            (void)remove_backup_copies(old_dir, plan, true);
            ::_exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay_us(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        interrupted += WIFSIGNALED(status) ? 1 : 0;

        SCOPED_TRACE("after kill " + std::to_string(round + 1));
        for (const std::string& name : names) {
            const fs::path copy = old_dir / name;
            if (!planned.contains(name)) {
                ASSERT_TRUE(fs::exists(copy)) << name << " was not to be removed";
            }
            if (fs::exists(copy)) {
                ASSERT_EQ(fs::file_size(copy), text.size()) << name;
            }
        }
        ASSERT_TRUE(fs::exists(old_dir / "notes.txt"));
        const BackupIndex after = read_backup_index(old_dir);
        ASSERT_TRUE(after.set_aside.empty()) << "the index did not read";
        EXPECT_TRUE(after.marks_of(names[400]).manual);
        EXPECT_TRUE(after.marks_of(names[500]).kept);
        ASSERT_LE(temporaries_in(old_dir), 1);
    }
    EXPECT_GT(interrupted, kills / 3) << "most cleanups ended before the kill";
}

}  // namespace
}  // namespace velmoro::store
