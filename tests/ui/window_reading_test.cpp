// What the window tells a user who cannot see its painted marks or its faint text: the
// category buttons' marks as a screen reader reads them, the list hint's contrast in either
// mode, where the focus is after a reload, and why the panel is empty after a failed load.

#include <QAccessible>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <cmath>

#include "ui/category_panel.h"
#include "ui/common/appearance.h"
#include "ui/common/buttons.h"
#include "ui/fields/mark_keeper.h"
#include "ui/file_operations.h"
#include "ui_fixture.h"

namespace velmoro::ui::testing {
namespace {

const std::string FIXTURE = R"([inner]
version = "1.0.0"

[bot]
qq = 123456
nickname = "小助手"
alias_names = ["小助", "助手"]

[message]
max_context_size = 15
)";

class WindowReadingTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        write_config(FIXTURE);
    }

    /// What a screen reader hears of `widget`: its role, name and description.
    static std::tuple<QAccessible::Role, std::string, std::string> heard(QWidget* widget) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        if (face == nullptr) {
            return {QAccessible::NoRole, "", ""};
        }
        return {face->role(), face->text(QAccessible::Name).toStdString(),
                face->text(QAccessible::Description).toStdString()};
    }
};

TEST_F(WindowReadingTest, ACategoryButtonSaysWhatItsMarksShow) {
    ConfigUI& window = open(true);
    window.show_category("bot");
    // Without marks Qt reads the tool tip as the description, which names no mark.
    const auto no_marks = [this](const std::string& section) {
        const std::string said = std::get<2>(heard(category_button(section)));
        return said.find("有未保存的更改") == std::string::npos &&
               said.find("有错误") == std::string::npos;
    };
    EXPECT_EQ(std::get<0>(heard(category_button("bot"))), QAccessible::Button);
    EXPECT_EQ(std::get<1>(heard(category_button("bot"))), "bot (机器人设置)");
    EXPECT_TRUE(no_marks("bot"));

    editor<QLineEdit>("bot.nickname")->setText(QStringLiteral("新名字"));
    EXPECT_EQ(std::get<2>(heard(category_button("bot"))), "有未保存的更改");
    auto* qq = editor<QLineEdit>("bot.qq");
    qq->setFocus();
    qq->setText(QStringLiteral("不是数字"));
    editor<QLineEdit>("bot.nickname")->setFocus();  // the mark comes as the focus leaves
    QApplication::processEvents();
    EXPECT_EQ(std::get<2>(heard(category_button("bot"))), "有未保存的更改，有错误");
    EXPECT_TRUE(no_marks("message"));

    WindowSeam(window).mark_keeper().revert({"bot", "qq"});
    EXPECT_EQ(std::get<2>(heard(category_button("bot"))), "有未保存的更改");
    WindowSeam(window).mark_keeper().revert({"bot", "nickname"});
    EXPECT_TRUE(no_marks("bot"));
}

/// WCAG's contrast ratio of two colours.
double contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(WindowReadingTest, TheListHintAndTheFindingsReadAtFourAndAHalfToOneInEitherMode) {
    // The window colours the Fusion style gives in light mode, and the darkest and lightest
    // windows of the dark desktops our users run (Fusion's, GNOME's, KDE Breeze's).
    struct Row {
        Mode mode;
        QColor window;
    };
    const Row rows[] = {
        {Mode::Light, QColor(0xEF, 0xEF, 0xEF)}, {Mode::Light, QColor(0xF6, 0xF5, 0xF4)},
        {Mode::Dark, QColor(0x35, 0x35, 0x35)},  {Mode::Dark, QColor(0x24, 0x24, 0x24)},
        {Mode::Dark, QColor(0x2A, 0x2E, 0x32)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.window.name().toStdString());
        EXPECT_GE(contrast(pick(HINT_TEXT, row.mode), row.window), 4.5);
        EXPECT_GE(contrast(pick(FINDING_TEXT, row.mode), row.window), 4.5);
    }

    // And the hint the window shows is painted in it, on the window's own colour.
    ConfigUI& window = open(true);
    window.show_category("bot");
    auto* hint = find_part<QScrollArea>(window, "contentFrame")
                     ->widget()
                     ->findChild<QLabel*>(QStringLiteral("listHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->palette().color(QPalette::WindowText), pick(HINT_TEXT, Mode::Light));
    EXPECT_GE(contrast(hint->palette().color(QPalette::WindowText),
                       hint->palette().color(QPalette::Window)),
              4.5);
}

TEST_F(WindowReadingTest, AfterAReloadTheFocusIsOnTheCategoryShown) {
    ConfigUI& window = open(true);
    window.show_category("message");
    // Both ways a reload comes while a field has the focus: its shortcut and the button (whose
    // click leaves the focus in the field).
    for (const bool by_button : {false, true}) {
        SCOPED_TRACE(by_button ? "button" : "shortcut");
        auto* field = editor<QLineEdit>("message.max_context_size");
        ASSERT_NE(field, nullptr);
        field->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(field->hasFocus());
        WindowSeam(window).set_status({});
        if (by_button) {
            QTest::mouseClick(find_part<QPushButton>(window, QStringLiteral("reloadButton")),
                              Qt::LeftButton);
        } else {
            QTest::keyClick(field, Qt::Key_F5);
        }
        QApplication::processEvents();
        ASSERT_EQ(status(), "配置已重新加载");
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused, category_button("message"));
        EXPECT_EQ(std::get<1>(heard(focused)), "message (消息设置)");
    }

    // Reached by Tab and pressed with Space, the button keeps the focus.
    QPushButton* reload = find_part<QPushButton>(window, QStringLiteral("reloadButton"));
    reload->setFocus(Qt::TabFocusReason);
    WindowSeam(window).set_status({});
    QTest::keyClick(reload, Qt::Key_Space);
    ASSERT_EQ(status(), "配置已重新加载");
    EXPECT_EQ(QApplication::focusWidget(), reload);
}

TEST_F(WindowReadingTest, AfterAFailedLoadThePanelSaysWhy) {
    write_config("[bot\nqq = 1\n");
    ConfigUI& window = open(true);
    ASSERT_EQ(prompts_.asked.size(), 1U);
    QWidget* page = find_part<QScrollArea>(window, "contentFrame")->widget();
    ASSERT_NE(page, nullptr);
    QStringList texts;
    for (auto* label : page->findChildren<QLabel*>()) {
        texts.push_back(label->text());
    }
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts[0], QStringLiteral("无法加载配置文件"));
    EXPECT_EQ(texts[1].toStdString(), prompts_.asked[0].details);  // the reason the box gave
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(status(), "无法加载配置文件，正在使用空白配置");

    // Loaded after all, without a category, then with them: the panel says no more of it.
    const auto shown_page = [&window] {
        return find_part<QScrollArea>(window, "contentFrame")->widget()->objectName().toStdString();
    };
    ASSERT_EQ(shown_page(), "loadFailedPage");
    write_config("[inner]\nversion = \"1.0.0\"\n");
    WindowSeam(window).files().reload_config();
    EXPECT_EQ(status(), "配置已重新加载");
    EXPECT_NE(shown_page(), "loadFailedPage");
    write_config(FIXTURE);
    WindowSeam(window).files().reload_config();
    EXPECT_EQ(WindowSeam(window).active_category(), std::optional<std::string>("bot"));
    EXPECT_NE(shown_page(), "loadFailedPage");
}

}  // namespace
}  // namespace velmoro::ui::testing
