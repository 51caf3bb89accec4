// Starting without a usable configuration, a failure while the window is built, and the
// Chinese of Qt's own message box buttons.

#include <gmock/gmock.h>
#include <unistd.h>

#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>

#include "app/startup.h"
#include "ui/category_panel.h"
#include "ui/common/prompts.h"
#include "ui/common/translation.h"
#include "ui_fixture.h"

#include "../store/hostile_files.h"

namespace velmoro::ui::testing {
namespace {

class BlankStartTest : public UiFixture {};

TEST_F(BlankStartTest, MissingFileShowsTheErrorOnceAndOpensOnTheBlankTreeWritingNothing) {
    ConfigUI& window = open();
    // Fatal on purpose, because the next lines index the first prompt.
    ASSERT_EQ(prompts_.asked.size(), 1U);
    EXPECT_EQ(prompts_.asked[0].kind, "error");
    EXPECT_EQ(prompts_.asked[0].title, "错误");
    EXPECT_EQ(prompts_.asked[0].text, "无法加载配置文件！将创建空白配置文件。");
    EXPECT_EQ(prompts_.asked[0].details, config_path_.string() + ": 文件不存在");
    EXPECT_TRUE(find_part<CategoryPanel>(window, "categoryPanel")->buttons().empty());
    EXPECT_FALSE(WindowSeam(window).active_category().has_value());
    // The blank tree is not empty: it holds inner.version, although the category panel shows no
    // button for it.
    EXPECT_EQ(WindowSeam(window).config_data().find("inner")->as_table().find("version")->as_text(),
              "1.0.0");
    EXPECT_FALSE(fs::exists(config_path_));
    EXPECT_FALSE(fs::exists(root_ / "config" / "old"));
}

// Whatever stands where the configuration should be, the window opens: on the file when it
// loads, on the blank tree after the one error box otherwise, without hanging and without
// writing anything.
TEST_F(BlankStartTest, HostileFilesOpenTheWindowAndWriteNothing) {
    ::alarm(120);  // a start-up that blocks ends the test here instead of hanging the run
    for (const store::test_support::HostileFile& row : store::test_support::hostile_files()) {
        SCOPED_TRACE(row.name);
        // The window of the previous row goes before its file is replaced, and the prompts are
        // cleared so that the count below belongs to this row alone.
        window_.reset();
        prompts_.asked.clear();
        std::error_code ignored;
        // The overload with an error code does not report a failed removal by throwing, so one
        // awkward file does not end the loop here.
        fs::remove_all(config_path_, ignored);
        row.make(config_path_);
        // Taken after the row's file is made and before the window opens, so any difference at the
        // end of the round comes from opening.
        const auto before = store::test_support::listing(root_);
        {
            // Lives for this block only: open() runs while it exists, whereas making the file,
            // removing it and both listings happen outside it.
            const store::test_support::UnprivilegedUser nobody;
            ::testing::internal::CaptureStdout();
            open();
            (void)::testing::internal::GetCapturedStdout();
        }
        if (row.settings) {
            EXPECT_TRUE(prompts_.asked.empty());
            EXPECT_FALSE(find_part<CategoryPanel>(*window_, "categoryPanel")->buttons().empty());
        } else {
            ASSERT_EQ(prompts_.asked.size(), 1U);
            EXPECT_EQ(prompts_.asked[0].title, "错误");
            EXPECT_EQ(prompts_.asked[0].text, "无法加载配置文件！将创建空白配置文件。");
            EXPECT_THAT(prompts_.asked[0].details, ::testing::StartsWith(config_path_.string()));
            // A row without a reason stands for a file that could be read but sets nothing, which
            // has its own message.
            EXPECT_THAT(
                prompts_.asked[0].details,
                ::testing::HasSubstr(row.reason.empty() ? "文件中没有任何设置" : row.reason));
            EXPECT_TRUE(find_part<CategoryPanel>(*window_, "categoryPanel")->buttons().empty());
        }
        EXPECT_EQ(store::test_support::listing(root_), before);
    }
    ::alarm(0);
}

// A file holding just a comment parses but gives no settings. It gets the one box and the empty
// panel, and its text must stay as it was.
TEST_F(BlankStartTest, EmptyDocumentIsTreatedLikeAMissingFile) {
    write_config("# nothing here\n");
    ConfigUI& window = open();
    ASSERT_EQ(prompts_.asked.size(), 1U);
    EXPECT_TRUE(find_part<CategoryPanel>(window, "categoryPanel")->buttons().empty());
    EXPECT_EQ(read_config(), "# nothing here\n");
}

TEST_F(BlankStartTest, AFailureWhileBuildingTheWindowEndsTheRunWithAConsoleLineAndABox) {
    // With 1, the box about the unusable configuration fails, and run_editor reports that on the
    // console and in a second box. With 2, that second box fails too. Both attempts are recorded
    // either way, so the expected titles are the same.
    for (const int failing : {1, 2}) {  // 2: the last box fails as well, and that is ignored
        SCOPED_TRACE(failing);
        prompts_.asked.clear();
        prompts_.failing_error_boxes = failing;
        ::testing::internal::CaptureStdout();
        EXPECT_NE(app::run_editor(config_path_, prompts_), 0);
        // Ends the capture before the expectations, so that their own output reaches the console
        // again.
        const std::string console = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(console.find("程序发生错误: the box could not be shown\n"), std::string::npos);
        ASSERT_EQ(prompts_.titles(), (std::vector<std::string>{"error:错误", "error:程序错误"}));
        EXPECT_EQ(prompts_.asked[1].text, "程序运行时发生错误:\nthe box could not be shown");
    }
}

TEST(QtTranslationTest, AQuestionsButtonsReadChinese) {
    // A folder without translations has to give false; the real folder is tried after it.
    EXPECT_FALSE(install_qt_chinese(*qApp, QStringLiteral("/nonexistent")));
    ASSERT_TRUE(install_qt_chinese(*qApp)) << "qt6-translations-l10n is not installed";
    std::vector<std::string> texts;
    // ask_yes_no_cancel blocks in the box's own event loop. The timer is therefore queued first
    // and fires inside that loop, where the box is the active modal widget. The call returns after
    // that, so the reference to texts stays valid.
    QTimer::singleShot(0, [&texts] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (auto* button : box->buttons()) {
            // Without the accelerator mark, which a translation may put as "(&Y)".
            QString text = button->text();
            // The bracketed form is tried first, so 是(&Y) becomes 是 in one piece; a bare & is
            // dropped from forms such as &Yes.
            text.remove(QRegularExpression(QStringLiteral("\\(&.\\)|&")));
            texts.push_back(text.toStdString());
        }
        // Closes the box without choosing a button, which the caller has to read as Cancel.
        box->reject();
    });
    QtPrompts prompts;
    EXPECT_EQ(prompts.ask_yes_no_cancel(nullptr, QStringLiteral("未保存的更改"),
                                        QStringLiteral("有未保存的更改，是否保存？"), true),
              Answer::Cancel);
    // The order of the buttons depends on the platform's style, so both lists are sorted before
    // they are compared.
    std::sort(texts.begin(), texts.end());
    std::vector<std::string> expected = {"是", "否", "取消"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(texts, expected);
}

}  // namespace
}  // namespace velmoro::ui::testing
