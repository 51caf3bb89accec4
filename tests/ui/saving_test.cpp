// The road of an edit from a field to the disk: save, auto-save, the unsaved-changes question
// and reload, driven through the real editors and answered through the scripted prompts.

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <cmath>

#include "../store/hostile_files.h"
#include "document/text_forms.h"
#include "store/config_files.h"
#include "ui/fields/mark_keeper.h"
#include "ui/file_operations.h"
#include "ui_fixture.h"

namespace velmoro::ui::testing {

using document::snapshot_text;
using document::Table;
namespace {

// The file on disk at the start of a test. Its values cover the kinds of field the tests type
// into: integer, text, list, switch, date-time and float, plus a quoted key that contains a dot.
// Refused or needless saves are checked by comparing the whole file with this text, so even a
// change of spacing would count as a write.
const std::string FIXTURE = R"(# 手写的注释
[inner]
version = "1.0.0"

[bot]
qq = 123456
nickname = "小助手"
alias_names = ["小助"]
enable = false

[message]
max_context_size = 15
emoji_chance = 0.2

[extra]
"a.b" = "点"
when = 1979-05-27T07:32:00Z
ratio = 7.0
)";

// A test opens the window on the file, shows a category, types into its fields, and then triggers
// a save with the button, a focus change or closing. It then compares four things: the prompts
// recorded, the status line, the file and the backups. Answers must be queued before the action
// that raises the question, because the prompt takes them from the queue during that call.
class SavingTest : public UiFixture {
  protected:
    // Tests that need other text call write_config again before open, which replaces this file.
    void SetUp() override {
        UiFixture::SetUp();
        write_config(FIXTURE);
    }

    /// Replaces a field's text the way a user does: select all, then one key press per
    /// character (Chinese ones arrive as key events carrying their text, as from an IME).
    void type_into(const std::string& path, const QString& text) {
        // Focus moves into the field before any key is sent, so with auto-save on, the field left
        // behind may be saved first. Focus then stays in the typed field, and its own auto-save
        // waits until the test moves focus elsewhere.
        show_as_text(path);
        QWidget* widget = editor(path);
        // A fatal assertion returns from this helper only, and the calling test carries on. The
        // path is printed so that the later failures can be traced back to the missing editor.
        ASSERT_NE(widget, nullptr) << path;
        widget->setFocus();
        // The selection is what makes the first key replace the old text. An empty text sends no
        // key, so it would leave the field selected but unchanged.
        if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            line->selectAll();
        } else if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) {
            box->selectAll();
        }
        // The loop goes by UTF-16 units, one event each. The characters used in these tests each
        // fit in one unit.
        for (const QChar ch : text) {
            // A line break has to arrive as the Return key to start a new line in a multi-line
            // box, such as the list editor.
            if (ch == QLatin1Char('\n')) {
                QTest::keyClick(widget, Qt::Key_Return);
            } else {
                QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch),
                                    Qt::NoModifier);
            }
        }
    }

    // Looks the button up by name in the current window_, so it also works after a test has opened
    // a second window.
    void press(const QString& button) {
        QPushButton* target = find_part<QPushButton>(*window_, button);
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton);
    }

    // Parses the file anew on each call and returns the table by value. Pointers from find() are
    // therefore good only within the same expression; a test that needs the data for longer copies
    // the table first.
    [[nodiscard]] Table on_disk() const { return store::read_config(config_path_).value(); }
};

TEST_F(SavingTest, EditedNumberReachesTheDiskAfterABackupOfTheHandWrittenFile) {
    ConfigUI& window = open(true);
    window.show_category("message");
    type_into("message.max_context_size", QStringLiteral("30"));
    press(QStringLiteral("saveButton"));

    EXPECT_EQ(prompts_.titles(), std::vector<std::string>{"info:成功"});
    EXPECT_EQ(prompts_.asked[0].text, "配置已保存！");
    EXPECT_EQ(on_disk().find("message")->as_table().find("max_context_size")->as_integer(), 30);
    ASSERT_EQ(backups().size(), 1U);
    EXPECT_EQ(read_file(backups()[0]), FIXTURE);  // comments survive in the backup
    // After a save the remembered text must match the tree again. If it stayed at the old text,
    // the on_closing call below would see a difference and ask about an edit that is already on
    // disk.
    EXPECT_EQ(WindowSeam(window).original_config(),
              snapshot_text(WindowSeam(window).config_data()));
    EXPECT_TRUE(window.on_closing());
    EXPECT_EQ(prompts_.asked.size(), 1U);  // closing asked nothing
}

// Two runs over the same file. In the first only the digits of qq may change, so even the single
// quotes and the comment behind the number must survive; in the second, with the box turned off,
// no comment may be left.
TEST_F(SavingTest, KeepingCommentsChangesOnlyTheEditedSettingAndIsRemembered) {
    const std::string hand_written =
        "[bot]\n# 机器人的QQ号，换号时改这里\nqq = 123456  # 主号\n\nnickname = '小助手'\n";
    write_config(hand_written);
    ConfigUI& window = open(true);
    QTest::mouseClick(find_part<QCheckBox>(window, "keepCommentsBox"), Qt::LeftButton);
    ASSERT_TRUE(find_part<QCheckBox>(window, "keepCommentsBox")->isChecked());
    window.show_category("bot");
    type_into("bot.qq", QStringLiteral("654321"));
    press(QStringLiteral("saveButton"));

    EXPECT_EQ(prompts_.titles(), std::vector<std::string>{"info:成功"});
    EXPECT_EQ(read_config(),
              "[bot]\n# 机器人的QQ号，换号时改这里\nqq = 654321  # 主号\n\nnickname = '小助手'\n");
    ASSERT_EQ(backups().size(), 1U);
    EXPECT_EQ(read_file(backups()[0]), hand_written);

    // The next run starts with it on; turned off, the save writes the whole document again.
    window_.reset();
    ConfigUI& again = open(true);
    ASSERT_TRUE(find_part<QCheckBox>(again, "keepCommentsBox")->isChecked());
    QTest::mouseClick(find_part<QCheckBox>(again, "keepCommentsBox"), Qt::LeftButton);
    again.show_category("bot");
    type_into("bot.qq", QStringLiteral("111"));
    press(QStringLiteral("saveButton"));
    EXPECT_EQ(read_config().find('#'), std::string::npos) << read_config();
}

// Three attempts to save the same unsavable comment: auto-save answered No, auto-save after a
// further edit answered No, and the button answered Yes. The edits refused in the first two rounds
// stay pending, so the last save writes both of them.
TEST_F(SavingTest, KeepingCommentsAsksBeforeASaveDropsThemAndNoWritesNothing) {
    // A list field over an array of tables now holds a table: no [[block]] can say that, and
    // the whole document has no room for the comment.
    const std::string hand_written =
        "[inner]\nversion = \"1.0.0\"\n\n[group]\nname = \"x\"\n# 机器人们\n"
        "[[group.bots]]\nname = \"a\"\n";
    write_config(hand_written);
    ConfigUI& window = open(true);
    find_part<QCheckBox>(window, "keepCommentsBox")->setChecked(true);
    find_part<QCheckBox>(window, "autoSaveBox")->setChecked(true);
    window.show_category("group");
    // Both fields lose the focus once and no text changes, which gives auto-save two chances to
    // ask again. Focus ends on group.name, where the next edit is typed.
    const auto leave_a_field = [&] {
        editor("group.bots")->setFocus();
        editor("group.name")->setFocus();
    };
    const std::string question = "保存将删除文件中的 1 条注释，仍要保存吗？";

    // No: nothing is written, and the edit stays unsaved.
    type_into("group.bots", QStringLiteral("{\"name\": \"b\"}"));
    // One answer only. If a second question came up during the focus changes that follow, the
    // empty queue would fail the test by itself.
    prompts_.answers = {Answer::No};
    editor("group.name")->setFocus();  // leaving the list field auto-saves
    ASSERT_EQ(prompts_.asked.size(), 1U);
    EXPECT_EQ(prompts_.asked[0].text, question);
    // Return must choose the answer that keeps the comments, so pressing it by habit deletes
    // nothing.
    EXPECT_EQ(prompts_.asked[0].default_answer, Answer::No);
    EXPECT_EQ(read_config(), hand_written);
    EXPECT_TRUE(backups().empty());
    EXPECT_EQ(status(), "未保存更改，文件中的注释保持原样");

    // Auto-save does not ask again about the same edit; the next edit asks anew.
    leave_a_field();
    EXPECT_EQ(prompts_.asked.size(), 1U);
    EXPECT_EQ(read_config(), hand_written);
    // Focus is already on group.name, so typing triggers no save; moving to group.bots does. That
    // makes the second question belong to this edit.
    type_into("group.name", QStringLiteral("y"));
    prompts_.answers = {Answer::No};
    editor("group.bots")->setFocus();
    EXPECT_EQ(prompts_.asked.size(), 2U);
    EXPECT_EQ(read_config(), hand_written);
    EXPECT_TRUE(backups().empty());

    // The save button asks again; yes writes the whole document and says so.
    prompts_.answers = {Answer::Yes};
    press(QStringLiteral("saveButton"));
    ASSERT_EQ(prompts_.titles(), (std::vector<std::string>{"yes_no:确认保存", "yes_no:确认保存",
                                                           "yes_no:确认保存", "info:成功"}));
    EXPECT_EQ(status(), "部分注释无法保留，已按完整格式保存");
    // The array of tables has become the single table [group.bots] with the name "b", the comment
    // is gone, and name = "y" from the second edit is there too.
    EXPECT_EQ(read_config(),
              "[inner]\nversion = \"1.0.0\"\n\n[group]\nname = \"y\"\n\n"
              "[group.bots]\nname = \"b\"\n");
    ASSERT_EQ(backups().size(), 1U);
    EXPECT_EQ(read_file(backups()[0]), hand_written);
}

// The counterpart of the test before: an emptied list can be written as one plain line, so no
// comment is lost and nothing needs to be asked.
TEST_F(SavingTest, EmptyingTheSamplesKeywordRulesKeepsEveryCommentUnasked) {
    const std::string sample = read_file(fs::path(VELMORO_EXAMPLES_DIR) / "bot_config.toml");
    write_config(sample);
    ConfigUI& window = open(true);
    find_part<QCheckBox>(window, "keepCommentsBox")->setChecked(true);
    find_part<QCheckBox>(window, "autoSaveBox")->setChecked(true);
    window.show_category("keywords_reaction");
    type_into("keywords_reaction.rules", QStringLiteral("[]"));
    editor("keywords_reaction.enable")->setFocus();

    EXPECT_TRUE(prompts_.asked.empty());
    EXPECT_EQ(status(), "已自动保存更改 (keywords_reaction.rules)");
    const std::size_t blocks = sample.find("[[keywords_reaction.rules]]");
    const std::size_t next = sample.find("[chinese_typo]");
    // A missing block would give npos, the largest size, and stop the test here before substr is
    // called with it.
    ASSERT_LT(blocks, next);
    // The stretch from the first rules block up to [chinese_typo] is replaced by one line.
    // Everything before and after it must match the sample byte for byte.
    EXPECT_EQ(read_config(), sample.substr(0, blocks) + "rules = []\n\n" + sample.substr(next));
}

TEST_F(SavingTest, TextThatDoesNotConvertIsNamedAndNothingIsWritten) {
    struct Case {
        const char* category;
        const char* path;
        QString text;
        const char* error;
    };
    // Each text fails for its own reason: no number at all, a fraction in an integer field, a
    // blank in a float field, and a JSON list cut off in the middle. [null] is valid JSON but is
    // refused with the same message, as TOML has no null.
    const std::vector<Case> cases = {
        {"message", "message.max_context_size", QStringLiteral("abc"),
         "message.max_context_size 必须是一个有效的数字！"},
        {"message", "message.max_context_size", QStringLiteral("1.5"),
         "message.max_context_size 必须是一个有效的数字！"},
        {"message", "message.emoji_chance", QStringLiteral(" "),
         "message.emoji_chance 必须是一个有效的数字！"},
        {"bot", "bot.alias_names", QStringLiteral("[\"a\","),
         "bot.alias_names 必须是有效的JSON格式！"},
        {"bot", "bot.alias_names", QStringLiteral("[null]"),
         "bot.alias_names 必须是有效的JSON格式！"},
        {"extra", "extra.when", QStringLiteral("昨天"), "extra.when 必须是有效的日期时间格式！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // A new window for each case, so the bad text of the round before is gone. The file needs
        // no rewriting because a refused save leaves it as it was.
        open(true);
        prompts_.asked.clear();
        window_->show_category(c.category);
        type_into(c.path, c.text);
        press(QStringLiteral("saveButton"));
        ASSERT_EQ(prompts_.titles(), std::vector<std::string>{"error:格式错误"});
        EXPECT_EQ(prompts_.asked[0].text, c.error);
        EXPECT_EQ(read_config(), FIXTURE);
        EXPECT_TRUE(backups().empty());
        // The check cannot convert it either, so the window stays open without a question.
        EXPECT_FALSE(window_->on_closing());
        EXPECT_EQ(prompts_.asked.size(), 1U);
    }
}

// Fields are stored one after another, not all or nothing. Here qq is converted and put into the
// tree, the list then stops the save, and the bad number in message is not reported at all. The
// file is written only when the whole pass succeeds.
TEST_F(SavingTest, StopsAtTheFirstBadFieldKeepingTheChangesBeforeItInTheTree) {
    ConfigUI& window = open(true);
    window.show_category("bot");
    type_into("bot.qq", QStringLiteral("654321"));
    type_into("bot.alias_names", QStringLiteral("oops"));
    window.show_category("message");
    type_into("message.max_context_size", QStringLiteral("bad"));
    press(QStringLiteral("saveButton"));
    ASSERT_EQ(prompts_.asked.size(), 1U);
    EXPECT_EQ(prompts_.asked[0].text, "bot.alias_names 必须是有效的JSON格式！");
    EXPECT_EQ(WindowSeam(window).config_data().find("bot")->as_table().find("qq")->as_integer(),
              654321);
    EXPECT_EQ(read_config(), FIXTURE);

    // Put right, the next save writes both the stored change and the rest.
    window.show_category("bot");  // as typed: qq 654321, and the list still to put right
    EXPECT_EQ(editor<QPlainTextEdit>("bot.alias_names")->toPlainText(), QStringLiteral("oops"));
    type_into("bot.alias_names", QStringLiteral("[\"小助\"]"));
    window.show_category("message");
    type_into("message.max_context_size", QStringLiteral("16"));
    press(QStringLiteral("saveButton"));
    // The error box of the first press is still first in the record, so the newest entry is the
    // one to check.
    EXPECT_EQ(prompts_.asked.back().text, "配置已保存！");
    const Table disk = on_disk();
    EXPECT_EQ(disk.find("bot")->as_table().find("qq")->as_integer(), 654321);
    EXPECT_EQ(disk.find("message")->as_table().find("max_context_size")->as_integer(), 16);
}

// What counts as a change is the value, not the text. The full-width digit reads as 7, which
// equals the stored 7.0, and the list spread over three lines parses to the same one item, so
// there is nothing to write.
TEST_F(SavingTest, NothingToStoreWritesNothing) {
    ConfigUI& window = open(true);
    window.show_category("extra");
    type_into("extra.ratio", QStringLiteral("７"));  // 7 in a float field holding 7.0
    window.show_category("bot");
    type_into("bot.alias_names", QStringLiteral("[\n    \"小助\"\n]"));  // spacing only
    press(QStringLiteral("saveButton"));
    EXPECT_TRUE(prompts_.asked.empty());
    EXPECT_EQ(status(), "无更改，无需保存");
    EXPECT_EQ(read_config(), FIXTURE);
    EXPECT_TRUE(backups().empty());
}

// The type comes from the value already in the tree: "2" typed into a float field becomes 2.0 and
// is written with its point, so it is still a float when read back.
TEST_F(SavingTest, NumbersKeepTheirTypeAndKeysWithDotsAndDateTimesStayWhereTheyWere) {
    ConfigUI& window = open(true);
    window.show_category("extra");
    type_into("extra.ratio", QStringLiteral("2"));
    // The path looks like three levels, but "a.b" is one key. The check further down that no key
    // "a" exists catches a save that splits the path at each dot and builds a nested table.
    type_into("extra.a.b", QStringLiteral("changed"));
    type_into("extra.when", QStringLiteral("2024-01-02 03:04:05+08:00"));
    press(QStringLiteral("saveButton"));
    ASSERT_EQ(prompts_.asked.back().text, "配置已保存！");
    // This copies the inner table out before the temporary from on_disk() is destroyed at the end
    // of the statement.
    const Table extra = on_disk().find("extra")->as_table();
    ASSERT_TRUE(extra.find("ratio")->is_float());
    EXPECT_EQ(extra.find("ratio")->as_float(), 2.0);
    EXPECT_EQ(extra.find("a.b")->as_text(), "changed");
    EXPECT_EQ(extra.find("a"), nullptr);
    ASSERT_TRUE(extra.find("when")->is_datetime());
    EXPECT_EQ(extra.find("when")->as_datetime().text, "2024-01-02T03:04:05+08:00");
    EXPECT_NE(read_config().find("ratio = 2.0"), std::string::npos);
}

TEST_F(SavingTest, AFloatFieldShowsWhatTheFileHoldsAfterASaveAndNoOtherFieldChanges) {
    ConfigUI& window = open(true);
    window.show_category("extra");
    // 1e400 is beyond the largest double, about 1.8e308, so it becomes infinity. The field must
    // then show "inf", because the typed text no longer says what the file holds.
    type_into("extra.ratio", QStringLiteral("1e400"));
    type_into("extra.a.b", QStringLiteral("  changed  "));
    type_into("extra.when", QStringLiteral("2024-01-02 03:04:05+08:00"));
    press(QStringLiteral("saveButton"));
    ASSERT_EQ(prompts_.titles(), std::vector<std::string>{"info:成功"});
    EXPECT_TRUE(std::isinf(on_disk().find("extra")->as_table().find("ratio")->as_float()));
    EXPECT_EQ(editor<QLineEdit>("extra.ratio")->text(), QStringLiteral("inf"));
    // Only the float field is rewritten: these keep the text as typed, though the file spells
    // the date with a T.
    EXPECT_EQ(editor<QLineEdit>("extra.a.b")->text(), QStringLiteral("  changed  "));
    EXPECT_EQ(editor<QLineEdit>("extra.when")->text(), QStringLiteral("2024-01-02 03:04:05+08:00"));
    // Putting the file's spelling into the field must not count as an edit, or the field would be
    // marked as changed straight after its save.
    EXPECT_FALSE(WindowSeam(window).mark_keeper().marks().is_changed({"extra", "ratio"}));

    // Auto-save does the same when the focus leaves the field.
    find_part<QCheckBox>(window, "autoSaveBox")->setChecked(true);
    type_into("extra.ratio", QStringLiteral("0.50"));
    editor("extra.a.b")->setFocus();
    EXPECT_EQ(status(), "已自动保存更改 (extra.ratio)");
    EXPECT_EQ(editor<QLineEdit>("extra.ratio")->text(), QStringLiteral("0.5"));
    EXPECT_EQ(editor<QLineEdit>("extra.when")->text(), QStringLiteral("2024-01-02 03:04:05+08:00"));
    EXPECT_TRUE(window.on_closing());
    // The one box is the success message of the button; the auto-save reported on the status line
    // only.
    EXPECT_EQ(prompts_.asked.size(), 1U);  // closing asked nothing
}

// Edits outlive the switch to another category, and the button saves all of them, not just those
// in view.
TEST_F(SavingTest, AnEditInACategoryNoLongerShownIsSaved) {
    ConfigUI& window = open(true);
    window.show_category("bot");
    type_into("bot.nickname", QStringLiteral("新名字"));
    window.show_category("message");
    press(QStringLiteral("saveButton"));
    EXPECT_EQ(on_disk().find("bot")->as_table().find("nickname")->as_text(), "新名字");
}

TEST_F(SavingTest, AutoSaveWritesOnLeavingAFieldAndReportsOnTheStatusLine) {
    ConfigUI& window = open(true);
    window.show_category("bot");
    type_into("bot.nickname", QStringLiteral("自动"));  // typed before auto-save is on
    find_part<QCheckBox>(window, "autoSaveBox")->setChecked(true);
    EXPECT_TRUE(read_config() == FIXTURE);  // turning it on saves nothing by itself

    // The edit typed while auto-save was off is still pending and is picked up by the first focus
    // change.
    editor("bot.qq")->setFocus();  // leaving the nickname field
    EXPECT_EQ(status(), "已自动保存更改 (bot.nickname)");
    EXPECT_EQ(on_disk().find("bot")->as_table().find("nickname")->as_text(), "自动");
    EXPECT_TRUE(prompts_.asked.empty());

    // A switch is saved as soon as it is toggled, without waiting for the focus to leave it.
    qobject_cast<QCheckBox*>(editor("bot.enable"))->setChecked(true);
    EXPECT_EQ(status(), "已自动保存更改 (bot.enable)");
    EXPECT_TRUE(on_disk().find("bot")->as_table().find("enable")->as_bool());

    type_into("bot.qq", QStringLiteral("x"));
    editor("bot.nickname")->setFocus();
    EXPECT_EQ(status(), "保存失败: bot.qq 必须是一个有效的数字！");
    // Going back and leaving again with the same bad text must keep the message. The status line
    // is the only sign of the failure, as auto-save opens no box.
    editor("bot.qq")->setFocus();
    editor("bot.nickname")->setFocus();
    EXPECT_EQ(status(), "保存失败: bot.qq 必须是一个有效的数字！");
    EXPECT_TRUE(prompts_.asked.empty());
}

TEST_F(SavingTest, AutoSaveWithNothingChangedWritesNothingAndMakesNoBackup) {
    ConfigUI& window = open(true);
    window.show_category("bot");
    find_part<QCheckBox>(window, "autoSaveBox")->setChecked(true);
    // Ending on the field it began with makes sure that each of the three fields is left once.
    for (const char* path : {"bot.qq", "bot.nickname", "bot.alias_names", "bot.qq"}) {
        editor(path)->setFocus();  // eight clicks made eight identical backups
    }
    EXPECT_EQ(read_config(), FIXTURE);
    EXPECT_TRUE(backups().empty());

    type_into("bot.nickname", QStringLiteral("改了"));
    editor("bot.qq")->setFocus();  // this one has something to write
    EXPECT_EQ(status(), "已自动保存更改 (bot.nickname)");
    EXPECT_EQ(backups().size(), 1U);
    // After the one real write, further focus changes are compared with this text, so a second
    // save of the same content would show up here or as a second backup.
    const std::string written = read_config();
    editor("bot.nickname")->setFocus();
    editor("bot.qq")->setFocus();
    EXPECT_EQ(read_config(), written);
    EXPECT_EQ(backups().size(), 1U);
    EXPECT_TRUE(prompts_.asked.empty());
}

TEST_F(SavingTest, ABadFieldNamedByTheButtonIsOnTheStatusLineTooUntilTheNextSave) {
    ConfigUI& window = open(true);
    window.show_category("bot");
    // This puts another message on the status line first, so the check after the bad press proves
    // that it was replaced.
    press(QStringLiteral("saveButton"));
    ASSERT_EQ(status(), "无更改，无需保存");
    type_into("bot.qq", QStringLiteral("x"));
    press(QStringLiteral("saveButton"));
    EXPECT_EQ(prompts_.titles(), std::vector<std::string>{"error:格式错误"});
    EXPECT_EQ(status(), "保存失败: bot.qq 必须是一个有效的数字！");
    type_into("bot.qq", QStringLiteral("7"));
    press(QStringLiteral("saveButton"));
    EXPECT_EQ(prompts_.asked.back().text, "配置已保存！");
    EXPECT_EQ(status(), "配置已保存");
}

TEST_F(SavingTest, AFailedWriteIsTriedAgainByTheNextPressWithoutANewEdit) {
    ConfigUI& window = open(true);
    window.show_category("message");
    type_into("message.max_context_size", QStringLiteral("31"));
    // A file where the backup directory should be: the backup fails, so the write is not tried.
    std::ofstream(root_ / "config" / "old") << "in the way";
    window.show_category("bot");
    press(QStringLiteral("saveButton"));
    ASSERT_EQ(prompts_.titles(), std::vector<std::string>{"error:错误"});
    EXPECT_EQ(prompts_.asked[0].text, "保存配置失败！");
    // Why, for a user who started the editor from the desktop and sees no console.
    EXPECT_NE(prompts_.asked[0].details.find("old"), std::string::npos)
        << prompts_.asked[0].details;
    EXPECT_EQ(status(), "保存失败！") << "no earlier text stays as if it were still true";
    EXPECT_EQ(read_config(), FIXTURE);

    fs::remove(root_ / "config" / "old");
    // The first press has already moved 31 from the field into the tree, so field and tree now
    // agree. The retry works only if the tree is also compared with what was last saved, not just
    // the fields with the tree.
    press(QStringLiteral("saveButton"));
    EXPECT_EQ(prompts_.asked.back().text, "配置已保存！");
    EXPECT_EQ(on_disk().find("message")->as_table().find("max_context_size")->as_integer(), 31);
}

TEST_F(SavingTest, AFileThatCannotBeWrittenGetsNoBackupAndAutoSaveTriesAgainOnlyAfterAChange) {
    ConfigUI& window = open(true);
    window.show_category("bot");
    find_part<QCheckBox>(window, "autoSaveBox")->setChecked(true);
    // Folders anyone may write in, a file nobody may: the user below is not root, who could.
    for (const fs::path& folder : {root_, root_ / "config"}) {
        fs::permissions(folder, fs::perms::all);
    }
    fs::permissions(config_path_,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string refusal =
        "自动保存失败：" + config_path_.string() + ": 没有权限 (Permission denied)";
    std::string console;
    {
        const store::test_support::UnprivilegedUser nobody;
        ::testing::internal::CaptureStdout();
        type_into("bot.nickname", QStringLiteral("改了"));
        editor("bot.qq")->setFocus();
        EXPECT_EQ(status(), refusal);
        // Focus starts on bot.qq, so even steps go to the nickname and odd steps back to qq; each
        // of the ten is a real change of focus.
        for (int i = 0; i < 10; ++i) {  // focus changes with nothing new: no attempt at all
            editor(i % 2 == 0 ? "bot.nickname" : "bot.qq")->setFocus();
        }
        EXPECT_EQ(status(), refusal);
        EXPECT_EQ(read_config(), FIXTURE);
        EXPECT_TRUE(backups().empty());
        console = ::testing::internal::GetCapturedStdout();
    }
    // One line of output for the first attempt and none for the ten focus changes. This shows that
    // the attempts are skipped, not merely that their result looks the same.
    EXPECT_EQ(std::count(console.begin(), console.end(), '\n'), 1) << console;

    // Something changed: the file may be written again, and the next focus change writes it.
    fs::permissions(config_path_, fs::perms::owner_read | fs::perms::owner_write |
                                      fs::perms::group_read | fs::perms::group_write |
                                      fs::perms::others_read | fs::perms::others_write);
    {
        const store::test_support::UnprivilegedUser nobody;
        ::testing::internal::CaptureStdout();
        editor("bot.nickname")->setFocus();
        console = ::testing::internal::GetCapturedStdout();
    }
    // The status line names the field that was just left, here qq, although the text written is
    // the nickname edited earlier.
    EXPECT_EQ(status(), "已自动保存更改 (bot.qq)") << console;
    EXPECT_NE(read_config().find("改了"), std::string::npos);
    ASSERT_EQ(backups().size(), 1U);
    EXPECT_EQ(read_file(backups()[0]), FIXTURE);
    EXPECT_TRUE(prompts_.asked.empty());
}

TEST_F(SavingTest, AfterTheConfigFolderIsDeletedASaveMakesItAgainAndWrites) {
    struct Case {
        const char* what;
        bool auto_save;
        std::optional<Answer> overwrite;  // the answer to "确认覆盖", when it is asked
        bool written;
        std::string status;
    };
    // The button asks before it writes over a file that was changed or removed outside, while
    // auto-save gives up with the same status as a refusal. Only the agreed case may bring the
    // folder back.
    const std::vector<Case> cases = {
        {"the button, overwrite agreed", false, Answer::Yes, true, "配置已保存"},
        {"the button, overwrite refused", false, Answer::No, false,
         "配置文件已在外部被修改，未保存更改"},
        {"auto-save, which never overwrites", true, std::nullopt, false,
         "配置文件已在外部被修改，未保存更改"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The round before may have ended without the folder, and write_config needs it.
        fs::create_directories(root_ / "config");
        write_config(FIXTURE);
        prompts_.asked.clear();
        ConfigUI& window = open(true);
        window.show_category("bot");
        find_part<QCheckBox>(window, "autoSaveBox")->setChecked(c.auto_save);
        type_into("bot.nickname", QStringLiteral("重建"));
        fs::remove_all(root_ / "config");
        // An answer is queued only where a question is expected. One left over would be used up by
        // a later round, and a question nobody planned for fails the test.
        if (c.overwrite) {
            prompts_.answers.push_back(*c.overwrite);
        }
        if (c.auto_save) {
            editor("bot.qq")->setFocus();
        } else {
            press(QStringLiteral("saveButton"));
        }
        EXPECT_EQ(status(), c.status);
        EXPECT_EQ(fs::exists(config_path_), c.written);
        if (c.written) {
            EXPECT_EQ(on_disk().find("bot")->as_table().find("nickname")->as_text(), "重建");
            EXPECT_EQ(prompts_.titles(),
                      (std::vector<std::string>{"yes_no:确认覆盖", "info:成功"}));
            EXPECT_EQ(prompts_.asked[0].details, "配置文件已被删除，覆盖将重新创建它。");
            EXPECT_FALSE(fs::exists(root_ / "config" / "old")) << "nothing was there to copy";
        } else {
            EXPECT_FALSE(fs::exists(root_ / "config"));
        }
        // The reference window is dead from here on; the next round opens its own.
        window_.reset();
    }
}

TEST_F(SavingTest, ClosingWithUnsavedEditsAsksAndFollowsTheAnswer) {
    // write_fails blocks the backup directory with a file, closes is what close() returns, and
    // written says whether the file differs from the fixture afterwards. A Yes whose save fails
    // must keep the window open, or the edit would be lost.
    struct Case {
        Answer answer;
        bool write_fails;
        bool closes;
        bool written;
    };
    for (const Case& c :
         {Case{Answer::Yes, false, true, true}, Case{Answer::Yes, true, false, false},
          Case{Answer::No, false, true, false}, Case{Answer::Cancel, false, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        write_config(FIXTURE);
        // This removes either the backups of the first round or the blocking file of the second,
        // so that each count starts at zero and the name is free for the blocker.
        fs::remove_all(root_ / "config" / "old");
        if (c.write_fails) {
            std::ofstream(root_ / "config" / "old") << "in the way of the backup";
        }
        open(true);
        prompts_.asked.clear();
        window_->show_category("bot");
        type_into("bot.nickname", QStringLiteral("改了"));
        prompts_.answers.push_back(c.answer);
        EXPECT_EQ(window_->close(), c.closes);
        // At least one, because the save that follows a Yes may bring up a box of its own. The
        // question itself is always the first.
        ASSERT_GE(prompts_.asked.size(), 1U);
        EXPECT_EQ(prompts_.asked[0].kind, "yes_no_cancel");
        EXPECT_EQ(prompts_.asked[0].title, "未保存的更改");
        EXPECT_EQ(prompts_.asked[0].text, "有未保存的更改，是否保存？");
        EXPECT_TRUE(prompts_.asked[0].warning);
        EXPECT_EQ(read_config() != FIXTURE, c.written);
        if (!c.write_fails) {
            EXPECT_EQ(backups().size(), c.written ? 1U : 0U);
        }
        if (!c.closes) {
            EXPECT_EQ(qobject_cast<QLineEdit*>(editor("bot.nickname"))->text().toStdString(),
                      "改了");
            // A failed save has stored the edit in the tree already; a cancel has not.
            EXPECT_EQ(WindowSeam(*window_)
                          .config_data()
                          .find("bot")
                          ->as_table()
                          .find("nickname")
                          ->as_text(),
                      c.write_fails ? "改了" : "小助手");
        }
    }
}

// Unsaved changes are found by comparing values, not by a flag set at the first key press, so an
// edit undone by hand leaves no trace.
TEST_F(SavingTest, TypingThePreviousTextBackLeavesNothingToAsk) {
    ConfigUI& window = open(true);
    window.show_category("bot");
    type_into("bot.nickname", QStringLiteral("别的"));
    type_into("bot.nickname", QStringLiteral("小助手"));
    EXPECT_TRUE(window.on_closing());
    EXPECT_TRUE(prompts_.asked.empty());
}

TEST_F(SavingTest, ReloadShowsWhatAnotherProgramWroteAndForgetsOldFields) {
    ConfigUI& window = open(true);
    // Showing the category creates its fields with the old qq in them. Without this step there
    // would be no stale field for the later save to put back.
    window.show_category("bot");
    window.show_category("message");
    std::string changed = FIXTURE;
    // The counts are the lengths of the searched texts: 21 characters for the first and 11 for the
    // second, so just the setting is replaced.
    changed.replace(changed.find("max_context_size = 15"), 21, "max_context_size = 99");
    changed.replace(changed.find("qq = 123456"), 11, "qq = 777777");
    write_config(changed);

    press(QStringLiteral("reloadButton"));
    EXPECT_TRUE(prompts_.asked.empty());
    EXPECT_EQ(status(), "配置已重新加载");
    EXPECT_EQ(qobject_cast<QLineEdit*>(editor("message.max_context_size"))->text().toStdString(),
              "99");
    // The bot fields of before the reload are gone: a save does not put the old qq back.
    type_into("message.emoji_chance", QStringLiteral("0.5"));
    press(QStringLiteral("saveButton"));
    EXPECT_EQ(on_disk().find("bot")->as_table().find("qq")->as_integer(), 777777);
}

TEST_F(SavingTest, ReloadWithUnsavedEditsFollowsTheAnswer) {
    struct Case {
        Answer answer;
        const char* nickname_after;
    };
    // Yes saves 甲 and reads it back, No brings back the name from the file, and Cancel keeps the
    // typed name without reloading. The first and last look alike in the field, so the status line
    // tells them apart.
    for (const Case& c :
         {Case{Answer::Yes, "甲"}, Case{Answer::No, "小助手"}, Case{Answer::Cancel, "甲"}}) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        write_config(FIXTURE);
        open(true);
        prompts_.asked.clear();
        window_->show_category("bot");
        type_into("bot.nickname", QStringLiteral("甲"));
        prompts_.answers.push_back(c.answer);
        WindowSeam(*window_).files().reload_config();
        EXPECT_EQ(prompts_.asked[0].text, "有未保存的更改，是否保存？");
        EXPECT_EQ(qobject_cast<QLineEdit*>(editor("bot.nickname"))->text().toStdString(),
                  c.nickname_after);
        EXPECT_EQ(status() == "配置已重新加载", c.answer != Answer::Cancel);
    }
}

// A failed reload must not clear the window or its data. The save afterwards finds no edit and so
// does not create the missing file either.
TEST_F(SavingTest, ReloadOfAMissingFileKeepsTheEditorAsItWas) {
    ConfigUI& window = open(true);
    window.show_category("bot");
    fs::remove(config_path_);
    WindowSeam(window).files().reload_config();
    EXPECT_EQ(prompts_.titles(), std::vector<std::string>{"error:错误"});
    EXPECT_EQ(prompts_.asked[0].text, "无法加载配置文件！");
    EXPECT_NE(editor("bot.nickname"), nullptr);
    press(QStringLiteral("saveButton"));
    EXPECT_EQ(status(), "无更改，无需保存");
    EXPECT_FALSE(fs::exists(config_path_));
}

// Plain == is wrong for both values: nan is not equal to itself and would look changed at each
// focus change, while -0.0 equals 0.0 and its edit would be dropped. The comparison behind saving
// has to treat nan as the same and the two zeros as different.
TEST_F(SavingTest, NanIsNanAndMinusZeroIsNotZeroWhateverTheFocusDoes) {
    const std::string text = "[inner]\nversion = \"1.0.0\"\n[mood]\nx = nan\nzero = 0.0\n";
    write_config(text);
    ConfigUI& window = open(true);
    window.show_category("mood");
    press(QStringLiteral("saveButton"));
    EXPECT_EQ(status(), "无更改，无需保存");

    // With auto-save on, focus moving through the fields writes nothing, also after a nan is
    // typed as another spelling of nan.
    QTest::mouseClick(find_part<QCheckBox>(window, "autoSaveBox"), Qt::LeftButton);
    // These pointers are used through several focus changes and one save, so saving must not
    // replace the editors.
    auto* x = editor<QLineEdit>("mood.x");
    auto* zero = editor<QLineEdit>("mood.zero");
    x->setFocus();
    zero->setFocus();
    x->setFocus();
    x->selectAll();
    QTest::keyClicks(x, QStringLiteral("NaN"));
    zero->setFocus();
    EXPECT_TRUE(backups().empty());
    EXPECT_EQ(read_config(), text);

    zero->selectAll();
    QTest::keyClicks(zero, QStringLiteral("-0.0"));
    // The single write of this test. The nan retyped above must come through it still spelled nan.
    x->setFocus();
    EXPECT_EQ(backups().size(), 1U);
    EXPECT_NE(read_config().find("zero = -0.0"), std::string::npos) << read_config();
    EXPECT_NE(read_config().find("x = nan"), std::string::npos) << read_config();
    EXPECT_TRUE(window.on_closing());
    EXPECT_TRUE(prompts_.asked.empty());
}

}  // namespace
}  // namespace velmoro::ui::testing
