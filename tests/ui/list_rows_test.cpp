// Lists edited one item per row, through the window with real keys: adding, refusing what
// cannot be a number, pasting many, undoing, moving, removing and saving, with the file's
// comments kept; and the switch to the JSON text and back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <sstream>
#include <string>
#include <vector>

#include "editing/editing_session.h"
#include "editing/list_items.h"
#include "ui/config_ui.h"
#include "ui/fields/list_rows_editor.h"
#include "ui/undo_steps.h"
#include "ui/window_seam.h"
#include "ui_fixture.h"

namespace velmoro::ui::testing {
namespace {

class ListRowsTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        sample_ = read_file(fs::path(VELMORO_EXAMPLES_DIR) / "bot_config.toml");
        write_config(sample_);
    }

    /// The entry of the row `place` ("groups.talk_allowed[2]"), scrolled to by the editor.
    [[nodiscard]] QLineEdit* row(const std::string& place) const {
        return editor<QLineEdit>(place);
    }

    [[nodiscard]] std::string content(const std::string& dotted_path) const {
        std::vector<std::string> keys;
        std::stringstream in(dotted_path);
        for (std::string key; std::getline(in, key, '.');) {
            keys.push_back(key);
        }
        return WindowSeam(*window_).config_vars().find(keys)->holder.text;
    }

    [[nodiscard]] QPushButton* list_button(const std::string& dotted_path,
                                           const QString& text) const {
        for (auto* button : window_->findChildren<QPushButton*>()) {
            if (button->accessibleDescription() == QString::fromStdString(dotted_path) &&
                button->text() == text) {
                return button;
            }
        }
        return nullptr;
    }

    /// One key press per character; Chinese and full-width ones arrive as key events carrying
    /// their text, as from an input method.
    static void type(QWidget* widget, const QString& text) {
        for (const QChar ch : text) {
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }

    [[nodiscard]] QString skipped(const std::string& dotted_path) const {
        auto* rows = editor<QWidget>(dotted_path);
        auto* label = rows->findChild<QLabel*>(QStringLiteral("listSkipped"));
        return label->isVisible() ? label->text() : QString();
    }

    std::string sample_;
};

TEST_F(ListRowsTest, AGroupListIsEditedWithKeysAndSavedAsIntegersKeepingEveryComment) {
    ConfigUI& window = open(true);
    WindowSeam seam(window);
    seam.session().set_keep_comments(true);
    window.show_category("groups");
    const std::string list = "groups.talk_allowed";

    // Enter adds a row below and moves there; a letter does not go in.
    QLineEdit* last = row(list + "[3]");
    ASSERT_NE(last, nullptr);
    last->setFocus();
    QTest::keyClick(last, Qt::Key_Return);
    QLineEdit* added = row(list + "[4]");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), added);
    type(added, QStringLiteral("98765x4"));
    EXPECT_EQ(added->text(), QStringLiteral("987654"));

    // A paste of several pieces: three rows, the word skipped and listed, one undo step.
    QApplication::clipboard()->setText(QStringLiteral("123456, 234567，345678\nabc"));
    const std::size_t steps = seam.undo_steps().history().undo_count();
    QTest::keySequence(added, QKeySequence::Paste);
    EXPECT_EQ(content(list),
              "[\n  571234567,\n  823456781,\n  934567812,\n  987654,\n  123456,\n  234567,\n"
              "  345678\n]");
    EXPECT_EQ(status(), "已添加 3 项，跳过 1 项");
    EXPECT_EQ(skipped(list), QStringLiteral("未能添加: abc"));
    // The typing of 987654 and the paste are a step each.
    EXPECT_EQ(seam.undo_steps().history().undo_count(), steps + 2);
    ASSERT_TRUE(seam.undo_steps().undo());
    EXPECT_EQ(content(list), "[\n  571234567,\n  823456781,\n  934567812,\n  987654\n]");
    EXPECT_EQ(row(list + "[5]"), nullptr);

    // Alt+Down moves the first row below the second; the remove button of the third goes.
    QLineEdit* first = row(list + "[1]");
    first->setFocus();
    const std::size_t before_move = seam.undo_steps().history().undo_count();
    QTest::keyClick(first, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(seam.undo_steps().history().undo_count(), before_move + 1);
    EXPECT_EQ(row(list + "[2]")->text(), QStringLiteral("571234567"));
    EXPECT_EQ(QApplication::focusWidget(), row(list + "[2]"));
    QToolButton* remove = editor<QToolButton>(list + "[3]");
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->accessibleName(), QStringLiteral("删除"));
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(content(list), "[\n  823456781,\n  571234567,\n  987654\n]");
    EXPECT_EQ(seam.undo_steps().history().undo_count(), before_move + 2);

    QTest::mouseClick(find_part<QPushButton>(window, "saveButton"), Qt::LeftButton);
    const std::string saved = read_config();
    EXPECT_NE(saved.find("talk_allowed = [823456781, 571234567, 987654]\n"), std::string::npos)
        << saved;
    std::stringstream lines(sample_);
    for (std::string line; std::getline(lines, line);) {
        if (const auto hash = line.find('#'); hash != std::string::npos) {
            EXPECT_NE(saved.find(line.substr(hash)), std::string::npos) << line;
        }
    }
}

TEST_F(ListRowsTest, DeleteOnAnEmptyRowRemovesItAndAnAddedEmptyRowIsNoItem) {
    ConfigUI& window = open(true);
    window.show_category("bot");
    const std::string list = "bot.alias_names";
    const std::string before = content(list);
    QTest::mouseClick(list_button(list, QStringLiteral("添加")), Qt::LeftButton);
    QLineEdit* added = row(list + "[4]");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), added);
    EXPECT_EQ(content(list), before);  // nothing typed yet: no item
    type(added, QStringLiteral("墨墨"));
    added->clearFocus();
    EXPECT_NE(content(list).find("\"墨墨\"\n]"), std::string::npos);
    // The second of two equal rows says so.
    bool duplicate_shown = false;
    for (auto* label : added->parentWidget()->findChildren<QLabel*>()) {
        duplicate_shown |= label->isVisible() && label->text() == QStringLiteral("重复");
    }
    EXPECT_TRUE(duplicate_shown);
    added->setFocus();
    added->selectAll();
    QTest::keyClick(added, Qt::Key_Backspace);
    QTest::keyClick(added, Qt::Key_Delete);
    EXPECT_EQ(row(list + "[4]"), nullptr);
    EXPECT_EQ(content(list), before);
}

TEST_F(ListRowsTest, TheTextViewKeepsEditsBothWaysAndHoldsAnInvalidTextWithItsReason) {
    ConfigUI& window = open(true);
    window.show_category("bot");
    const std::string list = "bot.alias_names";
    QLineEdit* second = row(list + "[2]");
    second->setFocus();
    second->selectAll();
    type(second, QStringLiteral("小墨"));

    QTest::mouseClick(list_button(list, QStringLiteral("以文本编辑")), Qt::LeftButton);
    auto* box = editor<QPlainTextEdit>(list);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->toPlainText().toStdString(), "[\n  \"墨墨\",\n  \"小墨\",\n  \"momo\"\n]");
    box->setFocus();
    box->moveCursor(QTextCursor::End);
    box->moveCursor(QTextCursor::PreviousCharacter);
    box->moveCursor(QTextCursor::PreviousCharacter);
    type(box, QStringLiteral(", \"新\""));
    QTest::mouseClick(list_button(list, QStringLiteral("逐项编辑")), Qt::LeftButton);
    ASSERT_NE(row(list + "[4]"), nullptr);
    EXPECT_EQ(row(list + "[4]")->text(), QStringLiteral("新"));
    EXPECT_EQ(row(list + "[2]")->text(), QStringLiteral("小墨"));

    // A text that is no list of plain values stays, with why.
    QTest::mouseClick(list_button(list, QStringLiteral("以文本编辑")), Qt::LeftButton);
    box = editor<QPlainTextEdit>(list);
    box->setPlainText(QStringLiteral("[\"a\", [1]]"));
    QTest::mouseClick(list_button(list, QStringLiteral("逐项编辑")), Qt::LeftButton);
    EXPECT_TRUE(box->isVisible());
    auto* reason =
        box->parentWidget()->parentWidget()->findChild<QLabel*>(QStringLiteral("listSwitchReason"));
    ASSERT_NE(reason, nullptr);
    EXPECT_TRUE(reason->isVisible());
    EXPECT_TRUE(reason->text().startsWith(QStringLiteral("无法逐项编辑: ")))
        << reason->text().toStdString();
    box->setPlainText(QStringLiteral("[\"a\","));
    QTest::mouseClick(list_button(list, QStringLiteral("逐项编辑")), Qt::LeftButton);
    EXPECT_TRUE(box->isVisible());
    EXPECT_NE(reason->text().indexOf(QStringLiteral("JSON")), -1) << reason->text().toStdString();
    // The other fields go on as ever.
    QLineEdit* nickname = editor<QLineEdit>("bot.nickname");
    nickname->setFocus();
    nickname->selectAll();
    type(nickname, QStringLiteral("墨"));
    EXPECT_EQ(content("bot.nickname"), "墨");

    // The choice stays with the field when its category is shown again.
    window.show_category("groups");
    window.show_category("bot");
    EXPECT_NE(editor<QPlainTextEdit>(list), nullptr);
    EXPECT_TRUE(editor<QPlainTextEdit>(list)->isVisible());
}

TEST_F(ListRowsTest, AnEmptyGroupListTakesNumbersAndLongListsMakeRowsForWhatIsShown) {
    write_config("[groups]\ntalk_allowed = []\nban_user_id = [" + [] {
        std::string many;
        for (int i = 0; i < 1000; ++i) {
            many += (i == 0 ? "" : ", ") + std::to_string(100000 + i);
        }
        return many;
    }() + "]\n");
    ConfigUI& window = open(true);
    window.show_category("groups");
    QTest::mouseClick(list_button("groups.talk_allowed", QStringLiteral("添加")), Qt::LeftButton);
    QLineEdit* added = row("groups.talk_allowed[1]");
    ASSERT_NE(added, nullptr);
    type(added, QStringLiteral("３８８９００１２３４z"));
    EXPECT_EQ(added->text(), QStringLiteral("３８８９００１２３４"));
    // A group number too short: the check's finding stands beside its row once it is left.
    QTest::keyClick(added, Qt::Key_Return);
    QLineEdit* short_one = row("groups.talk_allowed[2]");
    ASSERT_NE(short_one, nullptr);
    type(short_one, QStringLiteral("123"));
    short_one->clearFocus();
    EXPECT_EQ(content("groups.talk_allowed"), "[\n  3889001234,\n  123\n]");
    const auto beside = [](QLineEdit* entry) {
        QStringList shown;
        for (auto* label : entry->parentWidget()->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->text().isEmpty() &&
                label->text() != QStringLiteral("⠿")) {
                shown << label->text();
            }
        }
        return shown.join(u'|').toStdString();
    };
    EXPECT_EQ(beside(short_one), "群号应为 5 到 11 位的正整数，不加引号");
    EXPECT_EQ(beside(row("groups.talk_allowed[1]")), "");

    auto* rows = editor<QWidget>("groups.ban_user_id");
    EXPECT_LE(rows->findChildren<QLineEdit*>().size(),
              static_cast<qsizetype>(ListRowsEditor::VISIBLE_ROWS));
    // The keyboard goes to the end, and the rows follow it there.
    QLineEdit* first = row("groups.ban_user_id[1]");
    first->setFocus();
    for (int i = 0; i < 999; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    }
    QLineEdit* at_end = row("groups.ban_user_id[1000]");
    ASSERT_NE(at_end, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), at_end);
    EXPECT_EQ(at_end->text(), QStringLiteral("100999"));
}

TEST_F(ListRowsTest, AKeywordRuleIsAddedWithTheLastOnesKeysFilledAndSaved) {
    ConfigUI& window = open(true);
    window.show_category("keywords_reaction");
    const std::string rules = "keywords_reaction.rules";
    // The forms are made anew after each operation on a whole rule; the old ones go when the
    // events posted for them are handled.
    const auto press = [this](const std::string& place, const QString& text) {
        QTest::mouseClick(list_button(place, text), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    press(rules, QStringLiteral("添加规则"));
    auto* reaction = editor<QLineEdit>(rules + "[3].reaction");
    ASSERT_NE(reaction, nullptr);
    EXPECT_TRUE(reaction->text().isEmpty());
    reaction->setFocus();
    type(reaction, QStringLiteral("有人打招呼，回一句"));
    QTest::mouseClick(list_button(rules + "[3].regex", QStringLiteral("添加")), Qt::LeftButton);
    QLineEdit* pattern = row(rules + "[3].regex[1]");
    ASSERT_NE(pattern, nullptr);
    type(pattern, QStringLiteral("^你好$"));
    pattern->clearFocus();

    QTest::mouseClick(find_part<QPushButton>(window, "saveButton"), Qt::LeftButton);
    const auto& list = WindowSeam(window)
                           .config_data()
                           .find("keywords_reaction")
                           ->as_table()
                           .find("rules")
                           ->as_list();
    ASSERT_EQ(list.size(), 3U);
    const document::Table& added = list[2].as_table();
    std::vector<std::string> keys;
    for (const auto& entry : added) {
        keys.push_back(entry.key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"enable", "regex", "reaction"}));
    EXPECT_FALSE(added.find("enable")->as_bool());  // as in the last rule
    EXPECT_EQ(added.find("regex")->as_list().at(0).as_text(), "^你好$");
    EXPECT_EQ(added.find("reaction")->as_text(), "有人打招呼，回一句");
    EXPECT_NE(read_config().find("^你好$"), std::string::npos) << read_config();

    // 删除 of a rule takes it out as one step, and undo brings it back.
    press(rules + "[1]", QStringLiteral("删除"));
    EXPECT_EQ(editor<QLineEdit>(rules + "[3].reaction"), nullptr);
    ASSERT_TRUE(WindowSeam(window).undo_steps().undo());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NE(editor<QLineEdit>(rules + "[3].reaction"), nullptr);
}

}  // namespace
}  // namespace velmoro::ui::testing
