// Which file a run edits: a bot's installation as it always was, --config anywhere, and an
// installed copy that remembers the last file and asks for one when it has none.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QSettings>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/config_locator.h"
#include "scripted_prompts.h"
#include "support/scratch_directory.h"

namespace velmoro::ui::testing {
namespace {

using app::installed_program_dirs;
using app::LAST_CONFIG_KEY;
using app::locate_config_file;

namespace fs = std::filesystem;

// Gives each test its own small tree: a bot's folder with the program's place inside, usr/bin as
// the installed place, x/tools as a folder of neither kind, and home with one existing
// configuration file. The settings live in an ini file in the same tree, so the tests do not touch
// the user's own.
class ConfigLocatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = scratch_.path();
        settings_ = std::make_unique<QSettings>(
            QString::fromStdString((dir_ / "settings.ini").string()), QSettings::IniFormat);
        fs::create_directories(dir_ / "bot" / "temp_utils_ui");
        fs::create_directories(dir_ / "usr" / "bin");
        fs::create_directories(dir_ / "x" / "tools");
        fs::create_directories(dir_ / "home");
        std::ofstream(dir_ / "home" / "bot_config.toml") << "[bot]\n";
    }
    // QSettings writes pending changes to its file when destroyed; here the scratch directory
    // still stands.
    void TearDown() override { settings_.reset(); }

    // Only usr/bin is passed as an installed place, so `exe_dir` alone decides whether a test runs
    // as the installed copy or as a bot's own.
    std::optional<fs::path> locate(const std::optional<fs::path>& option, const fs::path& exe_dir) {
        return locate_config_file(option, exe_dir, {dir_ / "usr" / "bin"}, *settings_, prompts_);
    }
    // A key that was never set reads as an empty string, which the tests take as "nothing
    // remembered".
    [[nodiscard]] QString remembered() const {
        return settings_->value(QLatin1String(LAST_CONFIG_KEY)).toString();
    }
    static QString q(const fs::path& path) { return QString::fromStdString(path.string()); }

    // Declared before settings_, so it is destroyed after it: the ini file lies inside this
    // directory.
    velmoro::test_support::ScratchDirectory scratch_{"velmoro-locate"};
    fs::path dir_;
    std::unique_ptr<QSettings> settings_;
    ScriptedPrompts prompts_;
};

TEST_F(ConfigLocatorTest, BotInstallationKeepsItsOwnFileAndRemembersNothing) {
    // The remembered file exists and could be opened, so the checks below show that this copy
    // neither follows the entry nor changes it.
    settings_->setValue(QLatin1String(LAST_CONFIG_KEY), q(dir_ / "home" / "bot_config.toml"));
    // The expected folder is beside the program's own, not in it: bot/temp_utils_ui leads to
    // bot/config.
    EXPECT_EQ(locate(std::nullopt, dir_ / "bot" / "temp_utils_ui"),
              dir_ / "bot" / "config" / "bot_config.toml");
    // SetUp makes no config folder, so the call itself must have made it.
    EXPECT_TRUE(fs::is_directory(dir_ / "bot" / "config"));
    EXPECT_TRUE(prompts_.asked.empty());
    EXPECT_EQ(remembered(), q(dir_ / "home" / "bot_config.toml"));
}

TEST_F(ConfigLocatorTest, ACopyAnywhereButTheInstalledPlaceEditsTheFileBesideIt) {
    settings_->setValue(QLatin1String(LAST_CONFIG_KEY), q(dir_ / "home" / "bot_config.toml"));
    // Here the config folder is expected inside the program's folder: x/tools leads to
    // x/tools/config, unlike bot/temp_utils_ui above.
    EXPECT_EQ(locate(std::nullopt, dir_ / "x" / "tools"),
              dir_ / "x" / "tools" / "config" / "bot_config.toml");
    EXPECT_TRUE(fs::is_directory(dir_ / "x" / "tools" / "config"));
    EXPECT_TRUE(prompts_.asked.empty()) << "no file dialog for a bot's own copy";
    EXPECT_EQ(remembered(), q(dir_ / "home" / "bot_config.toml")) << "nor the installed one's file";

    const fs::path chosen = dir_ / "home" / "bot_config.toml";
    EXPECT_EQ(locate(chosen, dir_ / "x" / "tools"), chosen) << "--config works for every copy";
}

TEST_F(ConfigLocatorTest, TheInstalledPlacesAreThisBuildsBinAndThePackages) {
    const std::vector<fs::path> dirs = installed_program_dirs();
    EXPECT_NE(std::find(dirs.begin(), dirs.end(), fs::path("/usr/bin")), dirs.end());
    // Only the last part is compared, so the test does not depend on the prefix in front of it.
    EXPECT_EQ(dirs.front().filename(), "bin");
}

TEST_F(ConfigLocatorTest, ConfigOptionWinsEverywhere) {
    const fs::path chosen = dir_ / "home" / "bot_config.toml";
    EXPECT_EQ(locate(chosen, dir_ / "bot" / "temp_utils_ui"), chosen);
    // With the option given, the bot's default place is not even prepared.
    EXPECT_FALSE(fs::exists(dir_ / "bot" / "config"));
    EXPECT_TRUE(remembered().isEmpty());  // a bot's installation leaves no trace elsewhere

    // The same option from the installed place is remembered, because the file exists.
    EXPECT_EQ(locate(chosen, dir_ / "usr" / "bin"), chosen);
    EXPECT_EQ(remembered(), q(chosen));
    EXPECT_FALSE(fs::exists(dir_ / "usr" / "bin" / "config"));
    EXPECT_TRUE(prompts_.asked.empty());
}

TEST_F(ConfigLocatorTest, InstalledCopyRemembersOnlyAFileThatIsThere) {
    const fs::path not_yet = dir_ / "home" / "new.toml";
    // The path is accepted although new.toml was never written; only the remembering depends on
    // the file being there.
    EXPECT_EQ(locate(not_yet, dir_ / "usr" / "bin"), not_yet);
    EXPECT_TRUE(remembered().isEmpty());
}

TEST_F(ConfigLocatorTest, InstalledCopyOpensTheLastFileWithoutAsking) {
    settings_->setValue(QLatin1String(LAST_CONFIG_KEY), q(dir_ / "home" / "bot_config.toml"));
    EXPECT_EQ(locate(std::nullopt, dir_ / "usr" / "bin"), dir_ / "home" / "bot_config.toml");
    EXPECT_TRUE(prompts_.asked.empty());
}

TEST_F(ConfigLocatorTest, InstalledCopyAsksWhenTheLastFileIsGoneAndRemembersTheAnswer) {
    // No folder "gone" was made, so the entry is set but leads to no file, which must bring up the
    // question.
    settings_->setValue(QLatin1String(LAST_CONFIG_KEY), q(dir_ / "gone" / "bot_config.toml"));
    // The answer has to be queued before the call, since the question is asked during it.
    prompts_.file_names.push_back(q(dir_ / "home" / "bot_config.toml"));
    EXPECT_EQ(locate(std::nullopt, dir_ / "usr" / "bin"), dir_ / "home" / "bot_config.toml");
    ASSERT_EQ(prompts_.titles(), std::vector<std::string>{
                                     "open_file:请选择机器人的配置文件 (config/bot_config.toml)"});
    // ASSERT stops the test here; front() on an empty vector below would be undefined behaviour.
    ASSERT_FALSE(prompts_.file_types.empty());
    EXPECT_EQ(prompts_.file_types.front().front().pattern, QStringLiteral("bot_config.toml"));
    EXPECT_EQ(remembered(), q(dir_ / "home" / "bot_config.toml"));
}

TEST_F(ConfigLocatorTest, CancellingTheQuestionEndsTheRun) {
    // An empty name is how a cancelled file dialog answers in Qt.
    prompts_.file_names.push_back(QString());
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(locate(std::nullopt, dir_ / "usr" / "bin"), std::nullopt);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "未选择配置文件，程序退出\n");
    EXPECT_TRUE(remembered().isEmpty());
}

}  // namespace
}  // namespace velmoro::ui::testing
