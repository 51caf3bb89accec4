// The command line: every accepted and refused form in one table, and the check of the file
// --config names against a temporary directory.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/launch_options.h"
#include "support/scratch_directory.h"

namespace velmoro::app {
namespace {

namespace fs = std::filesystem;

using Action = LaunchOptions::Action;
using testing::HasSubstr;

// One command line and what parse_launch_options should make of it. A refused line can still carry
// a config: giving --config twice, with a and then b, keeps a and refuses.
struct Row {
    std::vector<std::string_view> args;
    Action action;
    std::optional<std::string> config;
    // The whole message, since the test compares it with EXPECT_EQ.
    std::string error_part;  // empty: no error
};

TEST(LaunchOptionsTest, ReadsEachForm) {
    // The rows also settle which rule wins. --config takes the next argument as its value even
    // when that begins with dashes. Help outranks an error and --version, yet the message about
    // --bogus is kept beside it. Of two bad arguments, as in -x extra, the first one is reported.
    const std::vector<Row> rows = {
        {{}, Action::Edit, std::nullopt, ""},
        {{"--config", "a/bot.toml"}, Action::Edit, "a/bot.toml", ""},
        {{"--config=/x/bot_config.toml"}, Action::Edit, "/x/bot_config.toml", ""},
        {{"--config", "--odd name.toml"}, Action::Edit, "--odd name.toml", ""},
        {{"--help"}, Action::Help, std::nullopt, ""},
        {{"-h"}, Action::Help, std::nullopt, ""},
        {{"--version"}, Action::Version, std::nullopt, ""},
        {{"--bogus", "--help"}, Action::Help, std::nullopt, "未知的选项: --bogus"},
        {{"--version", "--help"}, Action::Help, std::nullopt, ""},
        {{"--config"}, Action::Refuse, std::nullopt, "--config 后面缺少配置文件的路径"},
        {{"--config="}, Action::Refuse, std::nullopt, "--config 后面缺少配置文件的路径"},
        {{"--config", "a", "--config", "b"}, Action::Refuse, "a", "--config 只能给出一次"},
        {{"--bogus"}, Action::Refuse, std::nullopt, "未知的选项: --bogus"},
        {{"bot_config.toml"}, Action::Refuse, std::nullopt, "多余的参数: bot_config.toml"},
        {{"-x", "extra"}, Action::Refuse, std::nullopt, "未知的选项: -x"},
    };
    for (const Row& row : rows) {
        std::string line;
        for (auto arg : row.args) {
            line += std::string(arg) + " ";
        }
        SCOPED_TRACE(line);
        const LaunchOptions options = parse_launch_options(row.args);
        EXPECT_EQ(options.action, row.action);
        // The path is turned into text so that it compares with the row. An empty optional equals
        // only another empty one, so a missing --config is not confused with an empty path.
        EXPECT_EQ(options.config ? std::optional(options.config->string()) : std::nullopt,
                  row.config);
        EXPECT_EQ(options.error, row.error_part);
    }
}

// An argument with one dash may belong to Qt, so the flag is set when such an argument stands as
// an option. The same spelling after --config is that option's value and leaves the flag unset.
TEST(LaunchOptionsTest, OnlyASingleDashLeavesTheJudgementUntilQtHasTakenItsOptions) {
    const std::vector<std::pair<std::vector<std::string_view>, bool>> rows = {
        {{"--bogus"}, false},
        {{"bot_config.toml"}, false},
        {{"--config", "-odd.toml"}, false},  // a value, not an option
        {{"-platform", "offscreen"}, true},
        {{"--bogus", "-style", "fusion"}, true},
    };
    for (const auto& [args, may_hold] : rows) {
        SCOPED_TRACE(std::string(args.front()));
        EXPECT_EQ(parse_launch_options(args).may_hold_qt_options, may_hold);
    }
}

// The file after --check is optional, so a following --config starts its own option here and is
// not taken as the file. With a and b after --check, a is the file and b is left over, which
// refuses the line.
TEST(LaunchOptionsTest, ReadsCheckWithOrWithoutItsFile) {
    const LaunchOptions alone = parse_launch_options({"--check"});
    EXPECT_EQ(alone.action, Action::Check);
    EXPECT_FALSE(alone.check_file);
    const LaunchOptions with_file = parse_launch_options({"--check", "a.toml", "--config", "b"});
    EXPECT_EQ(with_file.action, Action::Check);
    EXPECT_EQ(with_file.check_file, fs::path("a.toml"));
    EXPECT_EQ(with_file.config, fs::path("b"));
    const LaunchOptions with_config = parse_launch_options({"--check", "--config", "b"});
    EXPECT_FALSE(with_config.check_file);
    EXPECT_EQ(with_config.config, fs::path("b"));
    EXPECT_EQ(parse_launch_options({"--check", "a", "b"}).action, Action::Refuse);
    EXPECT_EQ(parse_launch_options({"--check", "--help"}).action, Action::Help);
}

TEST(LaunchOptionsTest, AnswersNameTheProgramAndItsVersion) {
    EXPECT_THAT(usage_text("velmoro-config-editor"),
                HasSubstr("用法: velmoro-config-editor [--config 配置文件路径]\n"));
    // The version macro has to be a string literal, because it is joined to its neighbours at
    // compile time.
    EXPECT_EQ(version_text(), "Velmoro配置修改器 " VELMORO_VERSION "\n");
}

class ConfigOptionTest : public testing::Test {
  protected:
    void SetUp() override { dir_ = scratch_.path(); }
    void TearDown() override { fs::remove_all(dir_); }

    velmoro::test_support::ScratchDirectory scratch_{"velmoro-option"};
    fs::path dir_;
};

TEST_F(ConfigOptionTest, AcceptsAFileOrAFileStillToBeMadeInAnExistingFolder) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is checked.
    std::ofstream(dir_ / "bot_config.toml") << "[bot]\n";
    EXPECT_EQ(checked_config_option(dir_ / "bot_config.toml").path, dir_ / "bot_config.toml");
    EXPECT_TRUE(checked_config_option(dir_ / "bot_config.toml").ok());
    EXPECT_EQ(checked_config_option(dir_ / "new.toml").path, dir_ / "new.toml");
    EXPECT_TRUE(checked_config_option(dir_ / "new.toml").ok());
}

TEST_F(ConfigOptionTest, MakesARelativePathAbsolute) {
    // The working directory belongs to the whole process. It is put back before the expectations
    // and before TearDown removes dir_, or later tests would run in a deleted folder.
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    const CheckedConfig checked = checked_config_option("bot_config.toml");
    fs::current_path(before);
    EXPECT_TRUE(checked.ok());
    EXPECT_EQ(checked.path, fs::absolute(dir_ / "bot_config.toml"));
}

TEST_F(ConfigOptionTest, RefusesAFolderAndAMissingFolderWithTheReason) {
    const CheckedConfig folder = checked_config_option(dir_);
    EXPECT_FALSE(folder.ok());
    EXPECT_THAT(folder.error, HasSubstr("这是一个目录"));
    // Here the parent folder is what does not exist, and the message names that folder, not the
    // file.
    const CheckedConfig missing = checked_config_option(dir_ / "missing" / "bot_config.toml");
    EXPECT_FALSE(missing.ok());
    EXPECT_THAT(missing.error, HasSubstr("missing: 目录不存在"));
}

}  // namespace
}  // namespace velmoro::app
