// Through the real window: the checks' findings under their fields, "改为 {value}" as one
// undoable edit, the category's mark of an "错误", and that no check changes what was typed.

#include <gmock/gmock.h>

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ui/category_panel.h"
#include "ui/check_summary.h"
#include "ui/common/buttons.h"
#include "ui/dialogs/check_dialog.h"
#include "ui/file_operations.h"
#include "ui_fixture.h"

namespace velmoro::ui::testing {
namespace {

const QString ZONE_FINDING = QStringLiteral("错误: 没有这个时区名；中国的时区名是 Asia/Shanghai");

class FindingLinesTest : public UiFixture {
  protected:
    /// The finding lines shown on the page in view, in the page's order.
    [[nodiscard]] QStringList finding_texts() const {
        QStringList texts;
        QWidget* page = find_part<QScrollArea>(*window_, "contentFrame")->widget();
        for (auto* label : page->findChildren<QLabel*>(QStringLiteral("findingText"))) {
            if (label->isVisible()) {
                texts.push_back(label->text());
            }
        }
        return texts;
    }

    [[nodiscard]] QPushButton* fix_button() const {
        QWidget* page = find_part<QScrollArea>(*window_, "contentFrame")->widget();
        for (auto* button : page->findChildren<QPushButton*>(QStringLiteral("findingFix"))) {
            if (button->isVisible()) {
                return button;
            }
        }
        return nullptr;
    }

    [[nodiscard]] QString summary() const {
        auto* button = find_part<CheckSummary>(*window_, "checkSummary");
        return button->isVisible() ? button->text() : QString();
    }

    static void pause_typing() { QTest::qWait(CheckSummary::RECOUNT_DELAY_MS + 200); }
};

TEST_F(FindingLinesTest, ABadTimeZoneOpensUnderItsFieldAndItsFixIsOneUndoableEdit) {
    write_config("[inner]\nversion = \"1.0.0\"\n\n[schedule]\ntime_zone = \"Asia/Beijing\"\n");
    open(true);
    find_part<QCheckBox>(*window_, "autoSaveBox")->setChecked(true);
    auto* zone = editor<QLineEdit>("schedule.time_zone");
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(finding_texts(), QStringList{ZONE_FINDING});
    EXPECT_EQ(summary(), QStringLiteral("发现 1 个问题"));
    EXPECT_EQ(zone->accessibleDescription(), QStringLiteral("schedule.time_zone: ") + ZONE_FINDING);
    EXPECT_TRUE(category_button("schedule")->shows_finding());
    EXPECT_EQ(category_button("schedule")->accessibleDescription(), QStringLiteral("有配置问题"));

    QPushButton* fix = fix_button();
    ASSERT_NE(fix, nullptr);
    EXPECT_EQ(fix->text(), QStringLiteral("改为 Asia/Shanghai"));
    QTest::mouseClick(fix, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(zone->text(), QStringLiteral("Asia/Shanghai"));
    EXPECT_EQ(finding_texts(), QStringList());
    EXPECT_EQ(summary(), QString());
    EXPECT_FALSE(category_button("schedule")->shows_finding());
    EXPECT_EQ(zone->accessibleDescription(), QStringLiteral("schedule.time_zone"));
    // Saved as any edit is, with auto-save on.
    EXPECT_THAT(read_config(), ::testing::HasSubstr("time_zone = \"Asia/Shanghai\""));

    // One step: one Ctrl+Z gives the old text back, with its finding; there is no other.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(zone->text(), QStringLiteral("Asia/Beijing"));
    EXPECT_EQ(finding_texts(), QStringList{ZONE_FINDING});
    EXPECT_TRUE(category_button("schedule")->shows_finding());
    EXPECT_THAT(read_config(), ::testing::HasSubstr("time_zone = \"Asia/Beijing\""));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(status(), "没有可撤销的操作");
    EXPECT_EQ(zone->text(), QStringLiteral("Asia/Beijing"));
}

// The sum of the two model probabilities stands under the first, whichever one is edited; the
// time zone waits in a category not built yet, and the dialog's "转到" finds it drawn there.
TEST_F(FindingLinesTest, FindingsReachFieldsNotEditedAndPagesBuiltLater) {
    write_config(
        "[inner]\nversion = \"1.0.0\"\n\n[bot]\nnickname = \"小墨\"\n\n"
        "[response]\nmodel_r1_probability = 0.7\nmodel_v3_probability = 0.5\n\n"
        "[schedule]\ntime_zone = \"Asia/Beijing\"\n");
    open(true);
    EXPECT_EQ(summary(), QStringLiteral("发现 2 个问题"));
    // A "提醒" alone marks no category.
    EXPECT_FALSE(category_button("response")->shows_finding());
    EXPECT_TRUE(category_button("schedule")->shows_finding());

    QTest::mouseClick(find_part<CheckSummary>(*window_, "checkSummary"), Qt::LeftButton);
    CheckDialog* dialog = window_->findChild<CheckDialog*>();
    ASSERT_NE(dialog, nullptr);
    const QList<QPushButton*> go_tos =
        dialog->findChildren<QPushButton*>(QStringLiteral("checkGoTo"));
    ASSERT_EQ(go_tos.size(), 2);
    QTest::mouseClick(go_tos[1], Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(WindowSeam(*window_).active_category(), "schedule");
    EXPECT_EQ(window_->focusWidget(), editor<QLineEdit>("schedule.time_zone"));
    EXPECT_EQ(finding_texts(), QStringList{ZONE_FINDING});

    QApplication::setActiveWindow(window_.get());  // the dialog had it
    window_->show_category("response");
    const QString sum = QStringLiteral(
        "提醒: response.model_r1_probability 与 response.model_v3_probability 之和应为 1，现在是 "
        "1.2");
    EXPECT_EQ(finding_texts(), QStringList{sum});
    auto* v3 = editor<QLineEdit>("response.model_v3_probability");
    ASSERT_NE(v3, nullptr);
    v3->setFocus();
    v3->selectAll();
    QTest::keyClicks(v3, QStringLiteral("0.3"));
    EXPECT_EQ(finding_texts(), QStringList{sum});  // not while typing
    pause_typing();
    EXPECT_EQ(finding_texts(), QStringList());
    EXPECT_EQ(editor("response.model_r1_probability")->accessibleDescription(),
              QStringLiteral("response.model_r1_probability"));
    QTest::keyClick(v3, Qt::Key_Backspace);
    QTest::keyClicks(v3, QStringLiteral("5"));
    // Leaving the field for another category draws at once, on the page kept for later.
    category_button("bot")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(summary(), QStringLiteral("发现 2 个问题"));
    window_->show_category("bot");
    window_->show_category("response");
    QApplication::processEvents();
    EXPECT_EQ(finding_texts(), QStringList{sum});
}

// A save writes what the fields hold, a reload brings a file mended or broken by hand: either
// way the lines and the category's mark are those of what the editor then holds.
TEST_F(FindingLinesTest, SavesAndReloadsLeaveTheLinesOfWhatIsHeld) {
    write_config("[inner]\nversion = \"1.0.0\"\n\n[schedule]\ntime_zone = \"UTC\"\n");
    open(true);
    EXPECT_EQ(finding_texts(), QStringList());
    WindowSeam(*window_).session().set_content({"schedule", "time_zone"}, {"Asia/Beijing", false});
    WindowSeam(*window_).files().save_config(true);
    EXPECT_THAT(read_config(), ::testing::HasSubstr("Asia/Beijing"));
    EXPECT_EQ(finding_texts(), QStringList{ZONE_FINDING});
    EXPECT_TRUE(category_button("schedule")->shows_finding());

    write_config("[inner]\nversion = \"1.0.0\"\n\n[schedule]\ntime_zone = \"Asia/Shanghai\"\n");
    WindowSeam(*window_).files().reload_config();
    EXPECT_EQ(finding_texts(), QStringList());
    EXPECT_FALSE(category_button("schedule")->shows_finding());
    write_config("[inner]\nversion = \"1.0.0\"\n\n[schedule]\ntime_zone = \"asia/shanghai\"\n");
    WindowSeam(*window_).files().reload_config();
    EXPECT_EQ(finding_texts(),
              QStringList{QStringLiteral("错误: 时区名区分大小写，应写作 Asia/Shanghai")});
    EXPECT_TRUE(category_button("schedule")->shows_finding());
}

// Text that does not convert has its red mark; the finding of the value it replaced is not
// drawn beside it, and comes back with that value.
TEST_F(FindingLinesTest, AFieldThatDoesNotConvertShowsItsRedMarkAlone) {
    write_config("[inner]\nversion = \"1.0.0\"\n\n[bot]\nqq = 12\nnickname = \"小墨\"\n");
    open(true);
    const QStringList qq_finding{QStringLiteral("错误: QQ号应为 5 到 11 位的正整数")};
    EXPECT_EQ(finding_texts(), qq_finding);
    auto* qq = editor<QLineEdit>("bot.qq");
    ASSERT_NE(qq, nullptr);
    qq->setFocus();
    qq->selectAll();
    QTest::keyClicks(qq, QStringLiteral("abc"));
    editor("bot.nickname")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(finding_texts(), QStringList());
    EXPECT_EQ(qq->accessibleDescription(), QStringLiteral("bot.qq: 必须是一个有效的数字"));
    EXPECT_EQ(summary(), QStringLiteral("发现 1 个问题"));  // the tree's value, as a save keeps it

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(qq->text(), QStringLiteral("12"));
    EXPECT_EQ(finding_texts(), qq_finding);
}

// A check says what is wrong and stops there: the text typed stays as it was typed, in the
// editor, in the field and in the file, also where the check knows a likely value.
TEST_F(FindingLinesTest, NoCheckChangesTheTextTyped) {
    write_config(
        "[inner]\nversion = \"1.0.0\"\n\n[bot]\nqq = 123456789\n\n"
        "[response]\nmodel_r1_probability = 0.7\nmodel_v3_probability = 0.3\n\n"
        "[schedule]\ntime_zone = \"Asia/Shanghai\"\n");
    struct Row {
        const char* path;
        const char* typed;
        const char* written;
    };
    const Row rows[] = {
        {"schedule.time_zone", " asia/shanghai ", "time_zone = \" asia/shanghai \""},
        {"response.model_r1_probability", "1.5", "model_r1_probability = 1.5"},
        {"bot.qq", "12", "qq = 12"},
    };
    open(true);
    find_part<QCheckBox>(*window_, "autoSaveBox")->setChecked(true);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        const document::Path path = document::split_dotted(row.path);
        window_->show_category(path.front());
        auto* entry = editor<QLineEdit>(row.path);
        ASSERT_NE(entry, nullptr);
        entry->setFocus();
        entry->selectAll();
        QTest::keyClicks(entry, QString::fromUtf8(row.typed));
        pause_typing();
        category_button(path.front())->setFocus();  // leaves the field: saved, checked
        QApplication::processEvents();
        EXPECT_FALSE(finding_texts().isEmpty());
        EXPECT_EQ(entry->text(), QString::fromUtf8(row.typed));
        EXPECT_EQ(WindowSeam(*window_).config_vars().find(path)->holder.text, row.typed);
        EXPECT_THAT(read_config(), ::testing::HasSubstr(row.written));
    }
}

}  // namespace
}  // namespace velmoro::ui::testing
