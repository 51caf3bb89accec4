// The backup browser's list: which files of the backup directory count as backups, and their
// order, newest first, with copies of the same second left in the order of the listing.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store/backup_list.h"
#include "support/scratch_directory.h"

namespace velmoro::store {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ElementsAreArray;
using testing::UnorderedElementsAreArray;

const fs::file_time_type BASE = fs::file_time_type::clock::now() - 24h;

class BackupListTest : public testing::Test {
  protected:
    void SetUp() override { dir_ = scratch_.path(); }
    void TearDown() override { fs::remove_all(dir_); }

    void put(const std::string& name, fs::file_time_type modified = BASE) const {
        std::ofstream(dir_ / name) << "[inner]\nversion = \"1.0.0\"\n";
        fs::last_write_time(dir_ / name, modified);
    }

    [[nodiscard]] std::vector<std::string> listed_names() const {
        std::vector<std::string> names;
        for (const auto& backup : list_backups(dir_)) {
            names.emplace_back(backup.file_name());
        }
        return names;
    }

    /// The order in which the directory itself gives `names`.
    [[nodiscard]] std::vector<std::string> listing_order_of(
        const std::vector<std::string>& names) const {
        std::vector<std::string> order;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (std::find(names.begin(), names.end(), name) != names.end()) {
                order.push_back(name);
            }
        }
        return order;
    }

    velmoro::test_support::ScratchDirectory scratch_{"velmoro-backups"};
    fs::path dir_;
};

TEST_F(BackupListTest, KeepsOnlyRegularFilesWithTheBackupPrefixAndSuffix) {
    const std::vector<std::string> backups = {
        "bot_config_20250101_120000.toml.bak",
        "bot_config_20250101_120000_1.toml.bak",  // second copy within one second
        "bot_config_20250101_120000_12.toml.bak",
        "bot_config_manual.toml.bak",
        "bot_config_.toml.bak",  // nothing between prefix and suffix still counts
    };
    const std::vector<std::string> others = {
        "bot_config_export_20250101_120000.toml",  // an export
        "notes.txt",
        "bot_config.toml",
        "bot_config_20250101_120000.toml",
        "bot_config_20250101_120000.toml.bak.tmp",
        "bot_config_20250101_120000.toml.BAK",
        "Bot_config_20250101_120000.toml.bak",
        "old_bot_config_20250101_120000.toml.bak",
        "bot_config.toml.bak",
    };
    for (const auto& name : backups) {
        put(name);
    }
    for (const auto& name : others) {
        put(name);
    }
    fs::create_directory(dir_ / "bot_config_folder.toml.bak");

    EXPECT_THAT(listed_names(), UnorderedElementsAreArray(backups));
}

TEST_F(BackupListTest, NewestFirstWithFullPathsAndTimes) {
    // Written in an order unrelated to their times, so that neither the names nor the creation
    // order give the answer by accident.
    put("bot_config_b.toml.bak", BASE + 2h);
    put("bot_config_a.toml.bak", BASE);
    put("bot_config_d.toml.bak", BASE + 3s);
    put("bot_config_c.toml.bak", BASE + 5h);

    const auto listed = list_backups(dir_);

    ASSERT_EQ(listed.size(), 4u);
    const std::vector<std::string> expected = {"bot_config_c.toml.bak", "bot_config_b.toml.bak",
                                               "bot_config_d.toml.bak", "bot_config_a.toml.bak"};
    for (std::size_t i = 0; i < listed.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(listed[i].file_name(), expected[i]);
        EXPECT_EQ(listed[i].path(), dir_ / expected[i]);
        EXPECT_EQ(listed[i].modified,
                  std::chrono::time_point_cast<std::chrono::system_clock::duration>(
                      std::chrono::file_clock::to_sys(fs::last_write_time(dir_ / expected[i]))));
    }
    EXPECT_EQ(std::chrono::round<std::chrono::seconds>(listed[0].modified - listed[1].modified),
              3h);
}

TEST_F(BackupListTest, CopiesOfTheSameTimeKeepTheListingOrder) {
    // Enough copies per second that an unstable sort would visibly shuffle them: auto-save
    // writes several per second, named with the _N suffix.
    std::vector<std::vector<std::string>> by_second(3);
    for (int i = 0; i < 60; ++i) {
        const std::string name = "bot_config_20250101_120000_" + std::to_string(i) + ".toml.bak";
        put(name, BASE + std::chrono::seconds(i % 3));
        by_second[i % 3].push_back(name);
    }

    std::vector<std::string> expected;
    for (int second = 2; second >= 0; --second) {
        for (const auto& name : listing_order_of(by_second[second])) {
            expected.push_back(name);
        }
    }

    EXPECT_THAT(listed_names(), ElementsAreArray(expected));
}

TEST_F(BackupListTest, EmptyDirectoryListsNothingAndAMissingOneThrows) {
    EXPECT_TRUE(list_backups(dir_).empty());
    EXPECT_THROW((void)list_backups(dir_ / "missing"), fs::filesystem_error);
}

}  // namespace
}  // namespace velmoro::store
