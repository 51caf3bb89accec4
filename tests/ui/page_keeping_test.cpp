// A category shown again comes back as it was left, whether its page waited or was built anew:
// what was typed, valid or not, with its marks, through the category's button, a search's "转到"
// and an undo; in the colours of the mode the system is in by then; in the window's Tab order.
// A file loaded afresh (reload, restore, import) shows its own values in every category.

#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <functional>

#include "ui/category_panel.h"
#include "ui/common/appearance.h"
#include "ui/common/buttons.h"
#include "ui/fields/mark_keeper.h"
#include "ui/file_operations.h"
#include "ui_fixture.h"

namespace velmoro::ui::testing {
namespace {

using document::dotted;
using document::Path;

/// With a category long enough to scroll, and one of more fields than the window keeps waiting,
/// which drops the pages shown before it when it goes.
std::string fixture(const std::string& qq, const std::string& extra_section = "") {
    // Inside the raw string the \n of the prompt stays a backslash and an n, which TOML turns into
    // a line break; the ordinary literals further down hold real line breaks. `qq` goes in
    // unquoted, so callers must pass a valid number.
    std::string text = R"([inner]
version = "1.0.0"

[bot]
qq = )" + qq + R"(
nickname = "小助手"
prompt = "第一行\n第二行"
alias_names = ["小助", "助手"]

[bot.group]
name = "组"

[message]
max_context_size = 15
)" + extra_section;
    // The header starts on a new line after whatever `extra_section` ended with, so the keys k0 to
    // k59 land in their own section and not in the added one.
    text += "\n[long]\n";
    for (int i = 0; i < 60; ++i) {
        text += "k" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    }
    text += "\n[big]\n";
    for (int i = 0; i < 2100; ++i) {
        text += "n" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    }
    return text;
}

// The helpers act on window_, so a test opens a window first. The widget inside "contentFrame" is
// the page on show, and the tests compare it before and after to tell a page that waited from one
// built anew.
class PageKeepingTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        write_config(fixture("123456"));
    }

    // Fetched from the current window on each call, because many tests open a new window in every
    // round and a kept reference would belong to the old one.
    MarkPainter& marks() const { return WindowSeam(*window_).mark_keeper().marks(); }

    // Goes through the real button, then runs the event loop so that work queued by the switch is
    // done before the caller looks at the page or the focus.
    void click_category(const std::string& section) const {
        FlatButton* button = category_button(section);
        ASSERT_NE(button, nullptr) << section;
        button->click();
        QApplication::processEvents();
    }

    /// Focuses the field, selects all and puts `text` over it, as typing or an input method
    /// does; the focus stays there.
    void type(const std::string& path, const std::string& text) const {
        // The field is looked up only after the switch to text, because a list such as
        // bot.alias_names otherwise shows one field per entry and has no single text to replace.
        show_as_text(path);
        QWidget* widget = editor(path);
        ASSERT_NE(widget, nullptr) << path;
        widget->setFocus();
        QApplication::processEvents();
        // Ctrl+A selects the old text, so the insertion below replaces it as an edit. Calling
        // setText() instead would clear the line's own undo history and would not resemble typing.
        QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
        if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            line->insert(QString::fromStdString(text));
        } else if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) {
            box->insertPlainText(QString::fromStdString(text));
        }
    }

    // Keys go to whichever widget has the focus, as they would for a user, or to the window when
    // none has it, which can happen after a category switch.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers) const {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target != nullptr ? target : window_.get(), key, modifiers);
        QApplication::processEvents();
    }

    // Reading may itself switch a list to its text form. A field that is missing or of another
    // kind gives a marker text, so the comparison fails readably instead of crashing on a null
    // pointer.
    [[nodiscard]] std::string shown_text(const std::string& path) const {
        show_as_text(path);
        QWidget* widget = editor(path);
        if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            return line->text().toStdString();
        }
        if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) {
            return box->toPlainText().toStdString();
        }
        return "<no editor>";
    }

    /// The page's mark widgets of one kind: a mark painted twice would show two.
    [[nodiscard]] qsizetype shown_marks(const QString& object_name) const {
        qsizetype count = 0;
        for (QWidget* widget : find_part<QScrollArea>(*window_, "contentFrame")
                                   ->widget()
                                   ->findChildren<QWidget*>(object_name)) {
            // Visibility is judged relative to the page, so a mark that exists but was hidden is
            // not counted, while one on a page whose window is not on screen still is.
            count += widget->isVisibleTo(find_part<QScrollArea>(*window_, "contentFrame")->widget())
                         ? 1
                         : 0;
        }
        return count;
    }
};

// Every way of leaving is combined with every typed value, fifteen rounds in all, each in a new
// window so that no edit or mark carries over.
TEST_F(PageKeepingTest, ACategoryComesBackAsItWasLeftHoweverItIsShownAgain) {
    struct Typed {
        Path path;
        const char* text;
        const char* reason;  // the invalid mark's line; empty when the text converts
        bool focus_kept;     // the field still has the focus when its category goes
    };
    // The rows mix valid and invalid text, a line, a multi-line box, a list and a nested field.
    // For example, "[1," has three characters, so the missing value is reported at column 4.
    const std::vector<Typed> typed = {
        {{"bot", "qq"}, "654321", "", false},
        {{"bot", "qq"}, "abc", "必须是一个有效的数字", true},
        {{"bot", "prompt"}, "改过的第一行\n第二行", "", true},
        {{"bot", "alias_names"}, "[1,", "必须是有效的JSON格式: 第 1 行第 4 列，缺少值", false},
        {{"bot", "group", "name"}, "新组名", "", true},
    };
    struct Way {
        const char* name;
        std::function<void(const Path& path)> show_again;
        bool same_page;  // the page that waited comes back, rather than one built anew
    };
    // The lambdas reach the window through `this`, so they act on the one opened in the current
    // round. In the third way the large category pushes out the waiting pages, so bot must be
    // rebuilt and its text and marks put back.
    const std::vector<Way> ways = {
        {"its button after another's",
         [this](const Path&) {
             click_category("message");
             click_category("bot");
         },
         true},
        {"a search's 转到 from another category",
         [this](const Path& path) {
             click_category("message");
             window_->goto_config_item(path, nullptr);
             QApplication::processEvents();
             EXPECT_EQ(QApplication::focusWidget(), editor(dotted(path)))
                 << "and the field has the focus";
         },
         true},
        {"its button after a category too large to wait beside it, once scrolled through",
         [this](const Path&) {
             click_category("message");
             click_category("big");
             scroll_through();
             click_category("message");
             click_category("bot");
         },
         false},
    };
    for (const Way& way : ways) {
        for (const Typed& c : typed) {
            SCOPED_TRACE(std::string(way.name) + ": " + dotted(c.path) + " = " + c.text);
            ConfigUI& window = open(true);
            type(dotted(c.path), c.text);
            // Here the focus leaves the field while its page is still shown. In the other rows the
            // category switch itself takes the focus away, and the text must survive that as well.
            if (!c.focus_kept) {
                editor("bot.nickname")->setFocus();
                QApplication::processEvents();
            }
            // QPointer turns null when the page is destroyed. A raw pointer could equal the
            // address of a newly built page and make it look like the old one.
            const QPointer<QWidget> page = find_part<QScrollArea>(window, "contentFrame")->widget();

            way.show_again(c.path);
            EXPECT_EQ(WindowSeam(window).active_category(), std::optional<std::string>("bot"));
            EXPECT_EQ(find_part<QScrollArea>(window, "contentFrame")->widget() == page,
                      way.same_page);
            EXPECT_EQ(shown_text(dotted(c.path)), c.text);
            EXPECT_TRUE(marks().is_changed(c.path));
            EXPECT_EQ(marks().invalid_reason(c.path).toStdString(), c.reason);
            // Exactly one is expected: none would mean the mark was lost on the way back, two that
            // it was painted again over the old one.
            EXPECT_EQ(shown_marks(QStringLiteral("revertButton")), 1);
            EXPECT_EQ(shown_marks(QStringLiteral("invalidReason")), *c.reason != '\0' ? 1 : 0);
            EXPECT_TRUE(category_button("bot")->shows_changed());
            EXPECT_EQ(category_button("bot")->shows_invalid(), *c.reason != '\0');

            // The field still reaches its holder: putting the saved text back clears the mark.
            WindowSeam(window).mark_keeper().revert(c.path);
            EXPECT_FALSE(marks().is_changed(c.path));
            EXPECT_EQ(shown_marks(QStringLiteral("revertButton")), 0);
            EXPECT_FALSE(category_button("bot")->shows_changed());
            // The only edit has been reverted, so the check has to pass without an answer being
            // queued for it.
            EXPECT_TRUE(WindowSeam(window).files().check_unsaved_changes());
        }
    }
}

TEST_F(PageKeepingTest, UndoAndRedoFromAnotherCategoryLandOnTheFieldWhereItWasLeft) {
    struct Typed {
        Path path;
        const char* saved;
        const char* text;
    };
    // `saved` must match what fixture("123456") holds, with the prompt as TOML decodes it, for an
    // undo brings back exactly these values.
    const std::vector<Typed> typed = {
        {{"bot", "qq"}, "123456", "654321"},
        {{"bot", "prompt"}, "第一行\n第二行", "新的提示"},
        {{"bot", "group", "name"}, "组", "新组名"},
    };
    for (const Typed& c : typed) {
        SCOPED_TRACE(dotted(c.path));
        ConfigUI& window = open(true);
        type(dotted(c.path), c.text);
        const QPointer<QWidget> page = find_part<QScrollArea>(window, "contentFrame")->widget();
        click_category("message");

        // The shortcut is pressed while message is shown, where nothing was edited, so the undo
        // has to find the edit in bot and bring that category back.
        press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(WindowSeam(window).active_category(), std::optional<std::string>("bot"));
        EXPECT_EQ(find_part<QScrollArea>(window, "contentFrame")->widget(), page);
        EXPECT_EQ(shown_text(dotted(c.path)), c.saved);
        EXPECT_EQ(QApplication::focusWidget(), editor(dotted(c.path)));
        EXPECT_FALSE(marks().is_changed(c.path));
        EXPECT_EQ(shown_marks(QStringLiteral("revertButton")), 0);

        click_category("message");
        // Redo starts from the other category again, so it must make the same journey and also put
        // back the changed mark that the undo had removed.
        press(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(find_part<QScrollArea>(window, "contentFrame")->widget(), page);
        EXPECT_EQ(shown_text(dotted(c.path)), c.text);
        EXPECT_TRUE(marks().is_changed(c.path));
        EXPECT_EQ(shown_marks(QStringLiteral("revertButton")), 1);
    }
}

TEST_F(PageKeepingTest, AFileLoadedAfreshShowsItsOwnValuesInEveryCategory) {
    struct Replacement {
        const char* name;
        std::string file;
    };
    // 777 differs from both the loaded 123456 and the typed 999, so a value left over from the old
    // file or from the edit cannot pass for the new one.
    const std::vector<Replacement> replacements = {
        {"the same sections", fixture("777")},
        {"a section more", fixture("777", "\n[added]\nflag = true\n")},
    };
    for (const Replacement& replacement : replacements) {
        for (const char* shown_when_loaded : {"bot", "message"}) {
            SCOPED_TRACE(std::string(replacement.name) + ", " + shown_when_loaded + " shown");
            // The round before left the replacement on disk, so the first text is written again
            // before the window opens.
            write_config(fixture("123456"));
            ConfigUI& window = open(true);
            type("bot.qq", "999");
            type("bot.nickname", "abc");
            const QPointer<QWidget> bot_page =
                find_part<QScrollArea>(window, "contentFrame")->widget();
            // Message is shown first in either case. With "bot" the second click brings its page
            // back, so it is on show when the file is loaded; with "message" it stays waiting.
            // Both situations must drop the old page.
            click_category("message");
            click_category(shown_when_loaded);

            write_config(replacement.file);
            ASSERT_TRUE(
                WindowSeam(window).files().load_replaced_file());  // as restore and import load it
            EXPECT_TRUE(bot_page.isNull()) << "the page kept for the old file is gone";
            click_category("message");
            click_category("bot");
            EXPECT_EQ(shown_text("bot.qq"), "777");
            EXPECT_EQ(shown_text("bot.nickname"), "小助手");
            EXPECT_FALSE(marks().is_changed({"bot", "qq"}));
            EXPECT_EQ(shown_marks(QStringLiteral("revertButton")), 0);
            EXPECT_FALSE(category_button("bot")->shows_changed());
            EXPECT_TRUE(WindowSeam(window).files().check_unsaved_changes());

            type("bot.qq", "1");  // and the new fields reach their holders and marks
            EXPECT_TRUE(marks().is_changed({"bot", "qq"}));
            // The entry is looked up after the load, so finding "1" in it shows that the rebuilt
            // field writes to the current set of holders and not to one from the old file.
            const editing::FieldEntry* qq = WindowSeam(window).config_vars().find({"bot", "qq"});
            ASSERT_NE(qq, nullptr);
            EXPECT_EQ(qq->holder.text, "1");
        }
    }
}

TEST_F(PageKeepingTest, AWaitingPageComesBackInTheModeTheSystemIsInThen) {
    ConfigUI& window = open(true);
    type("bot.qq", "abc");
    click_category("message");  // the focus leaves: "abc" is marked invalid
    // The starting palette is taken to be the light one; the check of current_mode() in the second
    // round would stop the test if it were not.
    const QPalette light = QGuiApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x24, 0x24, 0x24));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));

    // Dark comes first so that the page has to change away from the colours it was built in, and
    // Light then shows that it also changes back.
    for (const Mode mode : {Mode::Dark, Mode::Light}) {
        SCOPED_TRACE(mode == Mode::Dark ? "dark" : "light");
        // The palette changes while message is shown, in both rounds because each ends there, so
        // the page of bot is not on screen when the mode switches.
        QApplication::setPalette(mode == Mode::Dark ? dark : light);
        QApplication::processEvents();
        ASSERT_EQ(current_mode(), mode);
        click_category("bot");
        // repaint() paints at once, whereas update() would only queue it and the colours below
        // could be read too early.
        find_part<QScrollArea>(window, "contentFrame")
            ->widget()
            ->repaint();  // the marks take their colours as painted

        QWidget* header =
            editor<QFrame>("bot.group")->findChild<QWidget*>(QStringLiteral("groupHeader"));
        EXPECT_EQ(header->palette().color(QPalette::Window), pick(HEADER_STRIP, mode));
        auto* reason = find_part<QScrollArea>(window, "contentFrame")
                           ->widget()
                           ->findChild<QLabel*>(QStringLiteral("invalidReason"));
        ASSERT_NE(reason, nullptr);
        EXPECT_EQ(reason->palette().color(QPalette::WindowText), pick(WARNING_TEXT, mode));
        EXPECT_EQ(shown_text("bot.qq"), "abc");
        click_category("message");
    }
}

TEST_F(PageKeepingTest, APageShownAgainIsScrolledWhereItWasLeft) {
    ConfigUI& window = open(true);
    click_category("long");
    // The scroll bar belongs to the frame and is shared by all pages, so the position of a page
    // has to be remembered and set again when it returns.
    QScrollBar* scroll = find_part<QScrollArea>(window, "contentFrame")->verticalScrollBar();
    // A scroll bar limits a value to its maximum, so on a shorter page setValue(300) would stop
    // early and the comparison below would not test the return.
    ASSERT_GT(scroll->maximum(), 300);
    scroll->setValue(300);
    click_category("message");
    click_category("long");
    EXPECT_EQ(scroll->value(), 300);
    // A position other than the remembered 300 is used, so a click that wrongly restored the
    // earlier one would show.
    scroll->setValue(200);
    click_category("long");  // its own button, while it is shown
    EXPECT_EQ(scroll->value(), 200);
}

TEST_F(PageKeepingTest, TabGoesThroughAPageShownAgainToTheToolbarAndNeverIntoAWaitingOne) {
    ConfigUI& window = open(true);
    // Leaving bot and coming back makes its page one that waited, and leaves the page of message
    // waiting, which Tab must then pass by.
    click_category("message");
    click_category("bot");
    // A list's first row, for the rows come first in its part of the order.
    const std::vector<std::string> order = {
        "bot.qq", "bot.nickname", "bot.prompt", "bot.alias_names[1]", "bot.alias_names[2]",
        "添加",   "粘贴多项",     "以文本编辑", "bot.group.name"};
    // A field by its path, a list's button by its name.
    const auto named = [this](const std::string& name) -> QWidget* {
        // Names are tried as field paths first; a button's text finds no field and falls through
        // to the search below. That search also compares the accessible description, so a button
        // of the same text on another list is not taken.
        if (QWidget* field = editor(name)) {
            return field;
        }
        for (auto* button : window_->findChildren<QPushButton*>()) {
            if (button->accessibleDescription() == QStringLiteral("bot.alias_names") &&
                button->text() == QString::fromStdString(name)) {
                return button;
            }
        }
        return nullptr;
    };
    editor(order.front())->setFocus();
    // The first field already has the focus, so nine entries need eight presses, each starting
    // from where the last one landed. This includes the multi-line prompt, where Tab must move on
    // and not be typed into the text.
    for (std::size_t i = 1; i < order.size(); ++i) {
        press(Qt::Key_Tab, {});
        EXPECT_EQ(QApplication::focusWidget(), named(order[i])) << order[i];
    }
    press(Qt::Key_Tab, {});
    EXPECT_EQ(QApplication::focusWidget(),
              find_part<QPushButton>(window, QStringLiteral("saveButton")));
    // Going back from the toolbar must reach the last field of the page, so the order holds in
    // both directions.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), editor(order.back()));
}

}  // namespace
}  // namespace velmoro::ui::testing
