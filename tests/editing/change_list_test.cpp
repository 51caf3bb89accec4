// Changes as the user reads them, and the comparison of a backup with the file it would replace.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "editing/backup_comparison.h"
#include "editing/change_list.h"
#include "support/scratch_directory.h"

namespace velmoro::editing {
namespace {

namespace fs = std::filesystem;
using document::SettingChange;
using document::SettingSide;
using document::ValueKind;

TEST(ChangeLineTest, OneLinePerSettingFromBeforeToAfter) {
    // Five characters over the limit, so the expected line keeps exactly CHANGE_VALUE_LIMIT of
    // them and adds an ellipsis.
    const std::string long_text(CHANGE_VALUE_LIMIT + 5, 'x');
    struct Case {
        SettingChange change;
        std::string line;
    };
    // The kinds are named only where they differ, since 1 and 1.0 or True and "True" could
    // otherwise look like no change. A missing side and an empty text get different words. CR LF
    // becomes one mark, not two. In the cutting row the second text has CHANGE_VALUE_LIMIT + 2
    // characters: the y's and one Chinese character fill the limit, and the last two are dropped.
    const Case cases[] = {
        {{{"bot", "nickname"},
          SettingSide{ValueKind::Text, "麦麦"},
          SettingSide{ValueKind::Text, "小麦"}},
         "bot.nickname: 麦麦 → 小麦"},
        {{{"bot", "alias"}, std::nullopt, SettingSide{ValueKind::List, "['a']"}},
         "bot.alias: （无） → ['a']"},
        {{{"bot", "qq"}, SettingSide{ValueKind::Integer, "1"}, std::nullopt}, "bot.qq: 1 → （无）"},
        {{{"a"}, SettingSide{ValueKind::Integer, "1"}, SettingSide{ValueKind::Float, "1.0"}},
         "a: 1（整数） → 1.0（浮点数）"},
        {{{"a"}, SettingSide{ValueKind::Boolean, "True"}, SettingSide{ValueKind::Text, "True"}},
         "a: True（布尔值） → True（文本）"},
        {{{"d"},
          SettingSide{ValueKind::DateTime, "1979-05-27"},
          SettingSide{ValueKind::Text, "1979-05-27"}},
         "d: 1979-05-27（日期时间） → 1979-05-27（文本）"},
        {{{"p"},
          SettingSide{ValueKind::Text, ""},
          SettingSide{ValueKind::Text, "第一行\r\n第二行"}},
         "p: （空） → 第一行↵第二行"},
        // Cut by characters, not bytes: a Chinese character is never split.
        {{{"p"},
          SettingSide{ValueKind::Text, long_text},
          SettingSide{ValueKind::Text, std::string(CHANGE_VALUE_LIMIT - 1, 'y') + "设置项"}},
         "p: " + std::string(CHANGE_VALUE_LIMIT, 'x') + "… → " +
             std::string(CHANGE_VALUE_LIMIT - 1, 'y') + "设…"},
        {{{"platforms", "nonebot.qq"}, SettingSide{ValueKind::Integer, "1"}, std::nullopt},
         "platforms.nonebot.qq: 1 → （无）"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(change_line(row.change), row.line);
    }
}

class BackupComparisonTest : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = scratch_.path(); }
    // Runs while scratch_ still exists, because gtest calls TearDown before the fixture's members
    // are destroyed.
    void TearDown() override { fs::remove_all(dir_); }

    // Binary mode keeps line endings and invalid bytes as given. The temporary stream closes at
    // the end of its statement, so the file is complete before the path is returned.
    fs::path put(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return dir_ / name;
    }

    velmoro::test_support::ScratchDirectory scratch_{"velmoro-compare"};
    fs::path dir_;
};

const char* const CURRENT = "[bot]\nnickname = \"麦麦\"\nqq = 123\n\n[message]\nmax = 10\n";

// The backup holds its tables and keys in another order. The expected lines follow the order of
// the current file, and qq, equal on both sides, is left out.
TEST_F(BackupComparisonTest, ListsWhatRestoringWouldChange) {
    const fs::path config = put("bot_config.toml", CURRENT);
    const fs::path backup =
        put("b.toml.bak", "[message]\nmax = 12\n[bot]\nqq = 123\nnickname = \"小麦\"\n");
    const BackupComparison comparison = compare_backup(config, backup);
    EXPECT_EQ(comparison.failure, "");
    EXPECT_EQ(comparison_text(comparison),
              "恢复此备份将更改 2 项设置（当前 → 备份）：\n"
              "bot.nickname: 麦麦 → 小麦\n"
              "message.max: 10 → 12\n");
}

// A dotted key, an inline table, single quotes and a comment all parse to the same settings, so
// text that differs nearly everywhere still yields an empty list.
TEST_F(BackupComparisonTest, AnotherLayoutOfTheSameSettingsChangesNothing) {
    const fs::path config = put("bot_config.toml", CURRENT);
    const fs::path backup = put("b.toml.bak",
                                "# 旧的注释\nmessage.max = 10\n\n"
                                "bot = { qq = 123, nickname = '麦麦' }\n");
    const BackupComparison comparison = compare_backup(config, backup);
    EXPECT_TRUE(comparison.changes.empty());
    EXPECT_EQ(comparison_text(comparison), "恢复此备份不会更改任何设置。");
}

// The configuration path is deliberately not created. An absent file counts as one without
// settings, not as a failure, so the backup's one key shows as added.
TEST_F(BackupComparisonTest, WithoutAConfigurationFileEverySettingIsAdded) {
    const fs::path backup = put("b.toml.bak", "[bot]\nqq = 1\n");
    const BackupComparison comparison = compare_backup(dir_ / "bot_config.toml", backup);
    EXPECT_EQ(comparison_text(comparison),
              "恢复此备份将更改 1 项设置（当前 → 备份）：\nbot.qq: （无） → 1\n");
}

// "恢复此项" puts the backup's value into the setting's field; it cannot add a key, remove one
// or change a value's kind, and the row says so.
TEST_F(BackupComparisonTest, SaysWhatEachSettingCanBringBack) {
    // Together with the backup below, this covers equal kinds, differing kinds and keys present on
    // one side only. ratio is an integer here and a float there, and group is a table here and a
    // text there.
    const fs::path config = put("bot_config.toml",
                                "[bot]\nnickname = \"麦麦\"\nqq = 123\nenable = true\n"
                                "alias_names = [\"小麦\"]\nsince = 2025-03-14T09:30:05+08:00\n"
                                "ratio = 1\nold_key = \"x\"\n[model]\ntemperature = 0.7\n"
                                "[group]\nid = 1\n");
    // group stands before the first table header because in TOML a later line would make it a key
    // of that table.
    const fs::path backup = put("b.toml.bak",
                                "group = \"none\"\n[bot]\nnickname = \"小麦\"\nqq = 456\n"
                                "enable = false\nalias_names = [\"小麦\", \"麦子\"]\n"
                                "since = 2024-12-31\nratio = 1.5\nnew_key = \"y\"\n"
                                "[model]\ntemperature = 0.9\n");
    // In every row either content is set and reason is empty, or content is absent and reason says
    // why. missing_in_current is true just for the key that the current file lacks.
    struct Row {
        std::string path;
        std::optional<FieldHolder> content;
        bool missing_in_current;
        std::string reason;
    };
    const std::string other_kind = "此项在当前配置中的类型不同，无法单独恢复";
    // The boolean row has an empty text because its value lies in the checked flag. A date may
    // replace a date with time and offset, as both are of the date-time kind. The list comes back
    // as indented JSON, the form its field shows. The table that became a text is one row,
    // "group", with none for group.id.
    const Row rows[] = {
        {"bot.nickname", FieldHolder{"小麦", false}, false, ""},
        {"bot.qq", FieldHolder{"456", false}, false, ""},
        {"bot.enable", FieldHolder{"", false}, false, ""},
        {"bot.alias_names", FieldHolder{"[\n  \"小麦\",\n  \"麦子\"\n]", false}, false, ""},
        {"bot.since", FieldHolder{"2024-12-31", false}, false, ""},
        {"bot.ratio", std::nullopt, false, other_kind},
        {"bot.old_key", std::nullopt, false, "备份中没有此项，无法单独恢复"},
        {"bot.new_key", std::nullopt, true, "当前配置中没有此项，无法单独恢复"},
        {"model.temperature", FieldHolder{"0.9", false}, false, ""},
        {"group", std::nullopt, false, other_kind},
    };
    const BackupComparison comparison = compare_backup(config, backup);
    // changes and restores are matched by index, so the loop below may read restores[i] only once
    // the sizes are known to agree.
    ASSERT_EQ(comparison.restores.size(), comparison.changes.size());
    // The pointers refer into comparison.restores, so comparison must outlive the map and stay
    // unmodified.
    std::map<std::string, const ItemRestore*> by_path;
    for (std::size_t i = 0; i < comparison.changes.size(); ++i) {
        by_path[document::dotted(comparison.changes[i].path)] = &comparison.restores[i];
    }
    // Checked together with the lookup of every row below, this also catches a reported change
    // that no row expects.
    EXPECT_EQ(by_path.size(), std::size(rows));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        const auto found = by_path.find(row.path);
        // Must stop the test here, since the next line dereferences the iterator.
        ASSERT_NE(found, by_path.end());
        const ItemRestore& restore = *found->second;
        EXPECT_EQ(restore.content, row.content);
        EXPECT_EQ(restore.missing_in_current, row.missing_in_current);
        EXPECT_EQ(restore.reason, row.reason);
    }
}

TEST_F(BackupComparisonTest, SaysWhichFileDoesNotParse) {
    const fs::path good = put("good.toml", CURRENT);
    const fs::path broken = put("broken.toml", "[bot\nqq = \n");
    // The bytes 0xFF and 0xFE cannot occur in UTF-8, so this file fails although its TOML
    // structure is well formed.
    const fs::path not_text = put("binary.toml", std::string("qq = \"\xff\xfe\"\n"));
    struct Case {
        fs::path config;
        fs::path backup;
        std::string starts_with;
    };
    // The opening words tell which side is at fault, and the path names the file. The last row
    // swaps the roles to show that a bad current file is not blamed on the backup.
    const Case cases[] = {
        {good, broken, "此备份无法解析: " + broken.string()},
        {good, not_text, "此备份无法解析: " + not_text.string()},
        {broken, good, "当前配置文件无法解析: " + broken.string()},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.starts_with);
        const BackupComparison comparison = compare_backup(row.config, row.backup);
        EXPECT_TRUE(comparison.changes.empty());
        // rfind with position 0 tests for a prefix. What follows the path is left open, so the
        // detail of the parse error may change without breaking this test.
        EXPECT_EQ(comparison_text(comparison).rfind(row.starts_with, 0), 0U)
            << comparison_text(comparison);
    }
}

}  // namespace
}  // namespace velmoro::editing
