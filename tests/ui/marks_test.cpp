// The marks on changed and invalid fields and their categories, the notice of a list that will
// save as another kind, undoing a field or a category, the refused close that shows its reason,
// and the list of changes under the close question.

#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "ui/category_panel.h"
#include "ui/common/buttons.h"
#include "ui/fields/mark_keeper.h"
#include "ui/file_operations.h"
#include "ui_fixture.h"

namespace velmoro::ui::testing {
namespace {

using document::Path;

// The tests rely on these values: qq and ratio are retyped as the saved value, enable starts out
// false, and the list stands on one line here although its text view spreads it over several.
const std::string FIXTURE = R"([inner]
version = "1.0.0"

[bot]
qq = 123456
nickname = "小助手"
alias_names = ["小助", "助手"]
enable = false
since = 1979-05-27T07:32:00Z

[message]
max_context_size = 15
ratio = 0.5
)";

// Many tests edit a bot field right after open() without choosing a category, so they count on bot
// being the one shown at the start.
class MarksTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Written before the test body runs, so a test can still put another file in its place, as
        // the one with EVERY_KIND does, by calling write_config() before open().
        write_config(FIXTURE);
    }

    // Asked of window_ on each call and not kept, so a test that calls open() several times talks
    // to the current window. It needs an open window.
    MarkKeeper& keeper() const { return WindowSeam(*window_).mark_keeper(); }
    MarkPainter& marks() const { return keeper().marks(); }

    /// Puts `text` into the field as a paste would: the holder follows the editor.
    void put(const std::string& path, const char* text) const {
        // The texts are UTF-8 literals, many of them Chinese.
        put(path, QString::fromUtf8(text));
    }
    void put(const std::string& path, const QString& text) const {
        // A list may be shown as rows; its text view has to be up before editor() is asked for the
        // box that takes the whole text.
        show_as_text(path);
        QWidget* widget = editor(path);
        // A failed ASSERT in a helper leaves only the helper; the calling test runs on with the
        // field unchanged.
        ASSERT_NE(widget, nullptr) << path;
        // Only line edits and text boxes are handled. For another widget, such as a check box,
        // nothing happens, which is why the tests toggle those themselves. setText() emits
        // textChanged but not textEdited, so a window listening to the latter alone would miss
        // this change.
        if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            line->setText(text);
        } else if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) {
            box->setPlainText(text);
        }
    }

    /// Gives the field the focus, then takes it away to another field, as Tab would.
    void leave(const std::string& path, const std::string& next) const {
        // The field must really have the focus before it can lose it, since the check of its text
        // belongs to that loss. Both paths must name editors that exist now: the results are used
        // without a null check.
        editor(path)->setFocus();
        QApplication::processEvents();
        editor(next)->setFocus();
        QApplication::processEvents();
    }

    // Splits at the first dot: "bot.qq" gives {"bot", "qq"} and "a.b.c" gives {"a", "b.c"}.
    // Without a dot, npos + 1 wraps to 0 and both parts are the whole text, so callers pass a
    // category and a key.
    static Path path_of(const std::string& dotted) {
        const auto dot = dotted.find('.');
        return {dotted.substr(0, dot), dotted.substr(dot + 1)};
    }
};

// Each row goes from the saved value to another and back. Some return in a different spelling,
// such as "0.50" for 0.5, to show that values are compared and not texts.
struct EditCase {
    const char* path;
    const char* changed_text;
    const char* same_value;  // another text for the value last saved
};

TEST_F(MarksTest, AChangedFieldIsMarkedUntilItsTextStandsForTheSavedValueAgain) {
    const std::vector<EditCase> cases = {
        {"bot.qq", "654321", "123456"},
        {"bot.nickname", "新名字", "小助手"},
        {"bot.alias_names", "[\"小助\"]", "[ \"小助\",\n\"助手\" ]"},  // spacing is no change
        {"bot.since", "1979-05-28T07:32:00Z", "1979-05-27T07:32:00Z"},
        {"message.ratio", "0.25", "0.50"},
    };
    ConfigUI& window = open(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Path path = path_of(c.path);
        // The rows span two categories, and the field's editor has to be on show before put() can
        // reach it.
        window.show_category(path.front());
        put(c.path, c.changed_text);
        EXPECT_TRUE(marks().is_changed(path));
        EXPECT_NE(marks().revert_button(path), nullptr);
        EXPECT_TRUE(category_button(path.front())->shows_changed());

        put(c.path, c.same_value);
        EXPECT_FALSE(marks().is_changed(path));
        EXPECT_EQ(marks().revert_button(path), nullptr);
        EXPECT_FALSE(category_button(path.front())->shows_changed());
        // Each round ends with its field back at the saved value, so a true here means nothing is
        // pending from this round or an earlier one.
        EXPECT_TRUE(WindowSeam(window)
                        .files()
                        .check_unsaved_changes());  // the same comparison: nothing to ask
    }
    // Covers the whole loop: none of the checks for unsaved changes put up a question.
    EXPECT_TRUE(prompts_.asked.empty());
}

TEST_F(MarksTest, ACheckBoxIsMarkedWhileToggled) {
    open(true);
    auto* box = editor<QCheckBox>("bot.enable");
    // The file has enable = false, so this is a real change. Setting the state a box already has
    // emits no signal and would test nothing.
    box->setChecked(true);
    EXPECT_TRUE(marks().is_changed({"bot", "enable"}));
    box->setChecked(false);
    EXPECT_FALSE(marks().is_changed({"bot", "enable"}));
}

TEST_F(MarksTest, SaveAndReloadClearTheMarks) {
    ConfigUI& window = open(true);
    put("bot.qq", "1");
    ASSERT_TRUE(category_button("bot")->shows_changed());
    // From here on 1 is the saved value, and the 123456 typed next counts as a change although the
    // file began with it.
    EXPECT_TRUE(WindowSeam(window).files().save_config(true));
    EXPECT_FALSE(marks().is_changed({"bot", "qq"}));
    EXPECT_FALSE(category_button("bot")->shows_changed());

    // Changed again against what was saved, not against what was loaded at start.
    put("bot.qq", "123456");
    EXPECT_TRUE(marks().is_changed({"bot", "qq"}));
    // The answer is queued before the call that asks for it. No gives up the typed 123456, and the
    // reload then shows the saved 1.
    prompts_.answers.push_back(Answer::No);
    WindowSeam(window).files().reload_config();
    EXPECT_FALSE(marks().is_changed({"bot", "qq"}));
    EXPECT_FALSE(category_button("bot")->shows_changed());
    EXPECT_EQ(editor<QLineEdit>("bot.qq")->text(), QStringLiteral("1"));
}

TEST_F(MarksTest, EditsKeptInACategoryNoLongerShownKeepItsDot) {
    ConfigUI& window = open(true);
    put("bot.nickname", "别名");
    window.show_category("message");
    // The bot fields are not on show now, so the dot has to rest on the kept text and not on the
    // editors.
    EXPECT_TRUE(category_button("bot")->shows_changed());
    EXPECT_FALSE(category_button("message")->shows_changed());
    window.show_category("bot");  // shown again with the typed text, and so with the dot
    EXPECT_TRUE(category_button("bot")->shows_changed());
    EXPECT_EQ(editor<QLineEdit>("bot.nickname")->text(), QStringLiteral("别名"));
}

TEST_F(MarksTest, RevertPutsBackTheValueLastSavedFromTheButtonOrTheMenu) {
    ConfigUI& window = open(true);
    put("bot.nickname", "新名字");
    // Named with its field, for a screen reader, and next after the field in Tab order.
    QPushButton* button = marks().revert_button({"bot", "nickname"});
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->accessibleName(), QStringLiteral("还原 bot.nickname"));
    EXPECT_EQ(editor("bot.nickname")->nextInFocusChain(), button);
    // The click ends the change and with it the need for the button, so the pointer is not used
    // again after this.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(editor<QLineEdit>("bot.nickname")->text(), QStringLiteral("小助手"));
    EXPECT_FALSE(marks().is_changed({"bot", "nickname"}));

    put("bot.alias_names", "[1");  // does not convert, and still can be undone
    // The caller owns the menu, hence the unique_ptr. The entry is triggered directly, without
    // popping the menu up and waiting in its event loop.
    std::unique_ptr<QMenu> menu(marks().context_menu({"bot", "alias_names"}));
    auto* revert = menu->findChild<QAction*>(QStringLiteral("revertAction"));
    ASSERT_NE(revert, nullptr);
    EXPECT_EQ(revert->text(), QStringLiteral("还原"));
    EXPECT_FALSE(menu->actions().front() == revert);  // after the editor's own entries
    revert->trigger();
    // The value is put back in the layout of the text view, one item per line, and not as the
    // single line in the file. The check below shows that this difference is no change.
    EXPECT_EQ(editor<QPlainTextEdit>("bot.alias_names")->toPlainText(),
              QStringLiteral("[\n  \"小助\",\n  \"助手\"\n]"));
    EXPECT_TRUE(WindowSeam(window).files().check_unsaved_changes());
    EXPECT_TRUE(prompts_.asked.empty());

    // An unchanged field's menu is the editor's own.
    std::unique_ptr<QMenu> plain(marks().context_menu({"bot", "qq"}));
    EXPECT_EQ(plain->findChild<QAction*>(QStringLiteral("revertAction")), nullptr);
}

TEST_F(MarksTest, RevertOfACategoryUndoesItsFieldsEvenWhenNotShown) {
    ConfigUI& window = open(true);
    put("bot.qq", "7");
    put("bot.nickname", "新名字");
    // A check box is included beside the two text fields, so the revert has to handle both kinds
    // of editor.
    editor<QCheckBox>("bot.enable")->setChecked(true);
    // Leaves bot before reverting it, so the revert has to work on kept values without the fields
    // being on show.
    window.show_category("message");
    put("message.max_context_size", "99");

    std::unique_ptr<QMenu> menu(
        find_part<CategoryPanel>(window, "categoryPanel")->category_menu("bot"));
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("还原此分类的更改"));
    EXPECT_TRUE(menu->actions().front()->isEnabled());
    menu->actions().front()->trigger();

    EXPECT_FALSE(category_button("bot")->shows_changed());
    EXPECT_TRUE(category_button("message")->shows_changed());  // left alone
    // Takes back the only other edit by hand. If the revert had merely cleared the dot of bot and
    // left its values changed, the next check would ask a question.
    put("message.max_context_size", "15");
    EXPECT_TRUE(WindowSeam(window).files().check_unsaved_changes());
    EXPECT_TRUE(prompts_.asked.empty());

    // A new menu is built for this check; with nothing left to undo in bot, its entry is there but
    // disabled.
    std::unique_ptr<QMenu> idle(
        find_part<CategoryPanel>(window, "categoryPanel")->category_menu("bot"));
    EXPECT_FALSE(idle->actions().front()->isEnabled());
}

// The reason is compared in full, including the line and column that the JSON message names.
struct InvalidCase {
    const char* path;
    const char* text;
    const char* reason;
};

TEST_F(MarksTest, TextThatDoesNotConvertIsMarkedWhenTheFocusLeavesWithItsReason) {
    // For the list, the third line is two spaces and 22, four characters, so the missing bracket
    // is reported at column 5. "5.0" is refused because max_context_size holds a whole number, 15
    // in the file.
    const std::vector<InvalidCase> cases = {
        {"bot.qq", "abc", "必须是一个有效的数字"},
        {"message.max_context_size", "5.0", "必须是一个有效的数字"},
        {"bot.since", "昨天", "必须是有效的日期时间格式"},
        {"bot.alias_names", "[\n  1,\n  22", "必须是有效的JSON格式: 第 3 行第 5 列，缺少 ]"},
    };
    ConfigUI& window = open(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Path path = path_of(c.path);
        window.show_category(path.front());
        // The focus has to move to a field of the same category, as leave() needs both editors on
        // show.
        const std::string other = path.front() == "bot" ? "bot.nickname" : "message.ratio";
        // Focused before the text goes in, so the next check sees a field still being edited, with
        // no reason shown yet.
        editor(c.path)->setFocus();
        put(c.path, c.text);
        EXPECT_TRUE(marks().invalid_reason(path).isEmpty());  // not while typing
        leave(c.path, other);
        EXPECT_EQ(marks().invalid_reason(path).toStdString(), c.reason);
        EXPECT_TRUE(category_button(path.front())->shows_invalid());
        // Searched for in the content area on each round, because the line exists only while a
        // field there is invalid; after the revert the same search must find nothing.
        auto* line = find_part<QScrollArea>(window, "contentFrame")
                         ->widget()
                         ->findChild<QLabel*>(QStringLiteral("invalidReason"));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text().toStdString(), c.reason);
        // A screen reader hears the reason with the field.
        EXPECT_EQ(editor(c.path)->accessibleDescription().toStdString(),
                  std::string(c.path) + ": " + c.reason);

        // Also clears the way for the next row: a field left invalid would keep the mark of its
        // category and a reason line that the next search could find.
        keeper().revert(path);  // fixing the text takes both marks away at once
        EXPECT_TRUE(marks().invalid_reason(path).isEmpty());
        EXPECT_FALSE(category_button(path.front())->shows_invalid());
        EXPECT_EQ(editor(c.path)->accessibleDescription().toStdString(), c.path);
        EXPECT_EQ(find_part<QScrollArea>(window, "contentFrame")
                      ->widget()
                      ->findChild<QLabel*>(QStringLiteral("invalidReason")),
                  nullptr);
    }
    EXPECT_TRUE(prompts_.asked.empty());  // the marks add no box
}

TEST_F(MarksTest, AListTypedAsAnotherKindSaysSoUnderTheFieldAndStillSaves) {
    ConfigUI& window = open(true);
    const Path path{"bot", "alias_names"};
    show_as_text("bot.alias_names");
    auto* box = editor<QPlainTextEdit>("bot.alias_names");
    ASSERT_NE(box, nullptr);
    // Looks the label up on each call instead of keeping a pointer, since it comes and goes with
    // the notice. Null means that no notice is shown.
    const auto notice_line = [&]() -> QLabel* {
        return find_part<QScrollArea>(window, "contentFrame")
            ->widget()
            ->findChild<QLabel*>(QStringLiteral("kindNotice"));
    };
    // The steps run in one box, each replacing the last text, so a notice must change, vanish and
    // come back. The final step has to stay "Bob", because the checks after the loop save that
    // text.
    const struct {
        QString typed;
        std::string notice;  // empty: none
    } steps[] = {
        {QStringLiteral("\"abc\""), "将保存为文本，而不是列表"},
        {QStringLiteral("{\"a\": 1}"), "将保存为表格，而不是列表"},
        {QStringLiteral("42"), "将保存为数字，而不是列表"},
        {QStringLiteral("true"), "将保存为布尔值，而不是列表"},
        {QStringLiteral("[\"abc\"]"), ""},
        {QStringLiteral("[\"abc\""), ""},  // does not convert: the invalid mark's turn
        {QStringLiteral("\"Bob\""), "将保存为文本，而不是列表"},
    };
    box->setFocus();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.typed.toStdString());
        // Select all and delete empties the box, so the keys that follow make up the whole text.
        // Real keys also lead through half-typed JSON on the way.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, step.typed);
        EXPECT_EQ(marks().notice(path).toStdString(), step.notice);
        QLabel* line = notice_line();
        // A missing label counts as an empty text, so steps without a notice also prove that no
        // empty line is left standing.
        EXPECT_EQ(line == nullptr ? "" : line->text().toStdString(), step.notice);
    }
    // Not an error: leaving the field keeps the notice, marks nothing invalid, and the save
    // goes ahead without a question.
    leave("bot.alias_names", "bot.nickname");
    EXPECT_TRUE(marks().invalid_reason(path).isEmpty());
    EXPECT_FALSE(category_button("bot")->shows_invalid());
    ASSERT_NE(notice_line(), nullptr);
    EXPECT_EQ(notice_line()->text(), QStringLiteral("将保存为文本，而不是列表"));
    // The single title expected next shows that the save reported success and asked nothing before
    // it.
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(prompts_.titles(), std::vector<std::string>{"info:成功"});
    EXPECT_NE(read_config().find("alias_names = \"Bob\""), std::string::npos) << read_config();
    EXPECT_EQ(notice_line(), nullptr);  // the file holds a text now, as the field says
}

TEST_F(MarksTest, ARefusedCloseBringsTheFieldIntoViewWithWhatWasTyped) {
    ConfigUI& window = open(true);
    window.show_category("message");
    put("message.max_context_size", "很多");
    window.show_category("bot");  // the typed text stays in the registry
    put("bot.nickname", "新名字");

    // bot.nickname has a valid unsaved change too, yet no save question comes up: the text that
    // does not convert stops the close first.
    EXPECT_FALSE(window.on_closing());
    EXPECT_TRUE(prompts_.asked.empty());
    // The window was on bot, so the refused close has itself switched to the category of the
    // invalid field.
    EXPECT_EQ(WindowSeam(window).active_category(), std::optional<std::string>("message"));
    auto* entry = editor<QLineEdit>("message.max_context_size");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), QStringLiteral("很多"));
    EXPECT_TRUE(entry->hasFocus());
    EXPECT_EQ(marks().invalid_reason({"message", "max_context_size"}),
              QStringLiteral("必须是一个有效的数字"));
    EXPECT_TRUE(category_button("message")->shows_invalid());
    EXPECT_TRUE(category_button("bot")->shows_changed());

    WindowSeam(window).files().reload_config();  // refused the same way, and it says why
    // Unlike the close, which only shows the field, a refused reload puts up an error box.
    ASSERT_EQ(prompts_.titles(), std::vector<std::string>{"error:无法重新加载"});
    // rfind() with position 0 can match only at the very start, so a result of 0 means the message
    // begins with this text; what follows it is left open.
    EXPECT_EQ(prompts_.asked[0].text.rfind("message.max_context_size 必须是一个有效的数字！", 0),
              0U);
    EXPECT_EQ(entry->text(), QStringLiteral("很多"));
}

TEST_F(MarksTest, TheCloseQuestionListsEachChangeInItsDetailedText) {
    ConfigUI& window = open(true);
    put("bot.qq", "654321");
    // Longer than the 60 characters the list shows of a value, so the shortened form with its
    // ellipsis is the one tested.
    put("bot.nickname", QString(70, QLatin1Char('x')));
    // Cancel makes on_closing() return false, so the window stays and the recorded question can be
    // read.
    prompts_.answers.push_back(Answer::Cancel);
    EXPECT_FALSE(window.on_closing());
    ASSERT_EQ(prompts_.asked.size(), 1U);
    EXPECT_EQ(prompts_.asked[0].text, "有未保存的更改，是否保存？");
    // One line per change, the saved value before the arrow and the typed one after it, each ended
    // by a newline. Of the 70 x, 60 are left and the ellipsis is added to them.
    EXPECT_EQ(prompts_.asked[0].details,
              "bot.qq: 123456 → 654321\n"
              "bot.nickname: 小助手 → " +
                  std::string(60, 'x') + "…\n");
}

}  // namespace
}  // namespace velmoro::ui::testing

namespace velmoro::ui::testing {
namespace {

// All the edited kinds stand in bot, which leaves message as the category to go away to. In the
// raw literal the \n of prompt stays two characters; TOML reads them as a line break, and so the
// field holds a text of two lines.
const std::string EVERY_KIND = R"([inner]
version = "1.0.0"

[bot]
qq = 123456
nickname = "小助手"
prompt = "第一行\n第二行"
alias_names = ["小助", "助手"]
enable = false
ratio = 0.5
since = 1979-05-27T07:32:00Z

[message]
max_context_size = 15
)";

// Runs nine cases for each of three ways, 27 rounds, each with a new window and the original file.
// A text that converts must still be listed and saved; one that does not must still block the
// save.
TEST_F(MarksTest, AFieldShownAgainKeepsWhatWasTypedValidOrNotWithItsMarks) {
    struct Case {
        const char* path;
        const char* typed;
        const char* reason;   // the invalid mark's line; empty when the text converts
        const char* on_disk;  // what the saved file then holds
    };
    // "[1," has three characters, so the missing value is reported at column 4. For prompt only
    // the first line is looked for on disk, which leaves open how the file spells the line break.
    const std::vector<Case> cases = {
        {"bot.qq", "654321", "", "qq = 654321"},
        {"bot.qq", "abc", "必须是一个有效的数字", ""},
        {"bot.nickname", "新名字", "", "nickname = \"新名字\""},
        {"bot.prompt", "改过的第一行\n第二行", "", "改过的第一行"},
        {"bot.alias_names", "[\"甲\"]", "", "alias_names = [\"甲\"]"},
        {"bot.alias_names", "[1,", "必须是有效的JSON格式: 第 1 行第 4 列，缺少值", ""},
        {"bot.ratio", "0.75", "", "ratio = 0.75"},
        {"bot.since", "1980-01-01T00:00:00Z", "", "since = 1980-01-01T00:00:00Z"},
        {"bot.since", "昨天", "必须是有效的日期时间格式", ""},
    };
    // The three ways a category is shown again: another one and back, its own button while it
    // is shown, and a search's "转到".
    const std::vector<std::pair<const char*, std::function<void(ConfigUI&)>>> ways = {
        {"away and back",
         [](ConfigUI& w) {
             w.show_category("message");
             w.show_category("bot");
         }},
        {"its own button", [](ConfigUI& w) { w.show_category("bot"); }},
        {"search", [](ConfigUI& w) { w.goto_config_item("bot", nullptr); }},
    };
    write_config(EVERY_KIND);
    for (const auto& [way, show_again] : ways) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way) + ": " + c.path + " = " + c.typed);
            // Questions from earlier rounds would otherwise add to the count, which must be
            // exactly one further down.
            prompts_.asked.clear();
            ConfigUI& window = open(true);
            const Path path = path_of(c.path);
            editor(c.path)->setFocus();
            put(c.path, c.typed);
            // Comparing with a std::string compares the characters; two const char* would compare
            // addresses. nickname cannot hand the focus to itself, so it goes to qq instead.
            leave(c.path, c.path == std::string("bot.nickname") ? "bot.qq" : "bot.nickname");

            show_again(window);
            show_as_text(c.path);
            // Looked up again, because an editor from before the category was shown again may no
            // longer be the one on screen.
            QWidget* shown = editor(c.path);
            ASSERT_NE(shown, nullptr);
            if (auto* line = qobject_cast<QLineEdit*>(shown)) {
                EXPECT_EQ(line->text().toStdString(), c.typed);
            } else {
                EXPECT_EQ(qobject_cast<QPlainTextEdit*>(shown)->toPlainText().toStdString(),
                          c.typed);
            }
            EXPECT_TRUE(marks().is_changed(path));
            // The field has not been left a second time, so the reason must have been carried over
            // or worked out again when the category was shown.
            EXPECT_EQ(marks().invalid_reason(path).toStdString(), c.reason);
            EXPECT_TRUE(category_button("bot")->shows_changed());
            EXPECT_EQ(category_button("bot")->shows_invalid(), *c.reason != '\0');

            if (*c.reason == '\0') {
                // The close question still lists it, and a save still writes it.
                prompts_.answers = {Answer::Cancel};
                // The queued Cancel keeps both the window and the change, so the save below still
                // has something to write.
                EXPECT_FALSE(window.on_closing());
                ASSERT_EQ(prompts_.asked.size(), 1U);
                EXPECT_NE(prompts_.asked[0].details.find(c.path), std::string::npos);
                EXPECT_TRUE(WindowSeam(window).files().save_config(true));
                EXPECT_NE(read_config().find(c.on_disk), std::string::npos) << read_config();
                EXPECT_TRUE(WindowSeam(window).files().check_unsaved_changes())
                    << "and nothing else is pending";
            } else {
                EXPECT_FALSE(WindowSeam(window).files().save_config(true))
                    << "and it still stops a save";
                // The whole file is compared: a refused save may not write even the fields that
                // are valid.
                EXPECT_EQ(read_config(), EVERY_KIND);
            }
            // A round that saved has changed the file, and the next one must start from the
            // original values again.
            write_config(EVERY_KIND);
        }
    }
}

TEST_F(MarksTest, AToggledCheckBoxShownAgainStaysToggled) {
    ConfigUI& window = open(true);
    auto* box = editor<QCheckBox>("bot.enable");
    ASSERT_NE(box, nullptr);
    box->click();
    window.show_category("message");
    window.show_category("bot");
    // Fetched again after the switch, since the first pointer may belong to an editor that has
    // been taken down.
    box = editor<QCheckBox>("bot.enable");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(marks().is_changed({"bot", "enable"}));
    // The second click returns to the false in the file, so nothing is pending and the mark goes.
    box->click();  // and the check box still reaches the holder it shows
    EXPECT_TRUE(WindowSeam(window).files().check_unsaved_changes());
    EXPECT_FALSE(marks().is_changed({"bot", "enable"}));
}

}  // namespace
}  // namespace velmoro::ui::testing
