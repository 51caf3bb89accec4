// Through the real window: the count of the checks' findings at the right end of the status
// line, and the check dialog's "转到" to a field in another category.

#include <gmock/gmock.h>

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "ui/check_summary.h"
#include "ui/dialogs/check_dialog.h"
#include "ui/file_operations.h"
#include "ui_fixture.h"

namespace velmoro::ui::testing {
namespace {

// The time zone stands in a category that is not the first one shown.
const char* const CONFIG =
    "[inner]\nversion = \"1.0.0\"\n\n[bot]\nnickname = \"小墨\"\n\n"
    "[schedule]\nschedule_temperature = 0.5\ntime_zone = \"Asia/Beijing\"\n";

class CheckSummaryTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        write_config(CONFIG);
    }

    [[nodiscard]] QString summary() const {
        CheckSummary* button = find_part<CheckSummary>(*window_, "checkSummary");
        return button->isVisible() ? button->text() : QString();
    }

    CheckDialog* open_dialog() {
        QTest::mouseClick(find_part<CheckSummary>(*window_, "checkSummary"), Qt::LeftButton);
        for (auto* dialog : window_->findChildren<CheckDialog*>()) {
            if (dialog->isVisible()) {
                return dialog;
            }
        }
        return nullptr;
    }
};

TEST_F(CheckSummaryTest, ABadTimeZoneIsCountedAndItsGoToReachesTheFieldInItsCategory) {
    open(true);
    EXPECT_EQ(summary(), QStringLiteral("发现 1 个问题"));
    ASSERT_EQ(WindowSeam(*window_).active_category(), "bot");

    QPointer<CheckDialog> dialog = open_dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("配置检查"));
    const QList<QPushButton*> go_tos =
        dialog->findChildren<QPushButton*>(QStringLiteral("checkGoTo"));
    ASSERT_EQ(go_tos.size(), 1);
    EXPECT_EQ(
        go_tos[0]->accessibleDescription(),
        QStringLiteral("schedule.time_zone: 错误: 没有这个时区名；中国的时区名是 Asia/Shanghai"));
    QTest::mouseClick(go_tos[0], Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(dialog == nullptr || !dialog->isVisible());
    EXPECT_EQ(WindowSeam(*window_).active_category(), "schedule");
    auto* zone = editor<QLineEdit>("schedule.time_zone");
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(window_->focusWidget(), zone);
}

TEST_F(CheckSummaryTest, TheCountFollowsTypingLeavingAFieldAndAReload) {
    open(true);
    window_->show_category("schedule");
    auto* zone = editor<QLineEdit>("schedule.time_zone");
    auto* temperature = editor<QLineEdit>("schedule.schedule_temperature");
    ASSERT_NE(zone, nullptr);
    ASSERT_NE(temperature, nullptr);

    // Typing counts once it pauses; nothing typed is ever changed by the check.
    zone->setFocus();
    zone->selectAll();
    QTest::keyClicks(zone, QStringLiteral("Asia/Shanghai"));
    EXPECT_EQ(summary(), QStringLiteral("发现 1 个问题"));
    QTest::qWait(CheckSummary::RECOUNT_DELAY_MS + 200);
    EXPECT_EQ(summary(), QString());
    EXPECT_EQ(zone->text(), QStringLiteral("Asia/Shanghai"));

    // Leaving a field counts at once: one error, and the advice of the description.
    temperature->setFocus();
    temperature->selectAll();
    QTest::keyClicks(temperature, QStringLiteral("3"));
    zone->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(summary(), QStringLiteral("发现 1 个问题"));

    // A reload brings the file's own values back, and their finding with them.
    prompts_.answers = {Answer::No};  // the unsaved edits are dropped
    WindowSeam(*window_).files().reload_config();
    EXPECT_EQ(summary(), QStringLiteral("发现 1 个问题"));
    write_config("[inner]\nversion = \"1.0.0\"\n[schedule]\ntime_zone = \"UTC\"\n");
    WindowSeam(*window_).files().reload_config();
    EXPECT_EQ(summary(), QString());
}

// The incoming file's findings go into the question's detailed text, its words stay, and once
// the file is in place the count is its own.
TEST_F(CheckSummaryTest, ImportAndRestoreTellTheIncomingFindingsAndTheCountFollows) {
    const std::string clean = "[inner]\nversion = \"1.0.0\"\n[schedule]\ntime_zone = \"UTC\"\n";
    const fs::path incoming = root_ / "incoming.toml";
    std::ofstream(incoming, std::ios::binary) << CONFIG;
    const std::string found =
        "此文件中发现 1 个问题:\n"
        "schedule.time_zone: 错误: 没有这个时区名；中国的时区名是 Asia/Shanghai";

    write_config(clean);
    open(true);
    EXPECT_EQ(summary(), QString());
    prompts_.file_names.push_back(QString::fromStdString(incoming.string()));
    prompts_.answers.push_back(Answer::Yes);
    EXPECT_EQ(WindowSeam(*window_).files().import_config(nullptr), std::optional<bool>(true));
    ASSERT_GE(prompts_.asked.size(), 2U);
    EXPECT_EQ(prompts_.asked[1].title, "确认导入");
    EXPECT_EQ(prompts_.asked[1].text,
              "确定要导入此配置文件吗？\n" + incoming.string() + "\n\n这将替换当前的配置！");
    EXPECT_EQ(prompts_.asked[1].details, found);
    EXPECT_EQ(summary(), QStringLiteral("发现 1 个问题"));

    write_config(clean);
    WindowSeam(*window_).files().reload_config();
    EXPECT_EQ(summary(), QString());
    prompts_.asked.clear();
    prompts_.answers.push_back(Answer::Yes);
    EXPECT_TRUE(WindowSeam(*window_).files().restore_backup(incoming));
    ASSERT_FALSE(prompts_.asked.empty());
    EXPECT_EQ(prompts_.asked[0].title, "确认");
    EXPECT_THAT(prompts_.asked[0].details, ::testing::EndsWith("\n\n" + found));
    EXPECT_EQ(summary(), QStringLiteral("发现 1 个问题"));
}

}  // namespace
}  // namespace velmoro::ui::testing
