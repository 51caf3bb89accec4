// Every way a field's content comes back without the user typing it (undo, redo, "还原" of the
// field or of its category, "恢复此项") keeps each line break of a multi-line text as the file
// spells it: "\r\n", a lone "\r", U+2028, U+2029 and a mix, through the real window.

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextCursor>

#include "document/text_forms.h"
#include "store/config_files.h"
#include "support/toml_documents.h"
#include "ui/dialogs/backup_browser.h"
#include "ui/fields/mark_keeper.h"
#include "ui/fields/scrollable_text_frame.h"
#include "ui/file_operations.h"
#include "ui/undo_steps.h"
#include "ui_fixture.h"

namespace velmoro::ui::testing {
namespace {

using test_support::toml_string;
// The same field that box() reaches by its dotted name "t.text"; file_with() has to keep writing a
// text key in a [t] table for either form to find it.
const document::Path FIELD{"t", "text"};

/// A text long enough for the multi-line field, with `line_break` between its three lines.
std::string text_with(const std::string& line_break) {
    // The break stands twice, so "\r\n" gives 40 + 2 + 45 + 2 + 1 = 90 bytes. The last line is a
    // lone c, and a typed Q lands right behind it.
    return std::string(40, 'a') + line_break + std::string(45, 'b') + line_break + "c";
}

std::string file_with(const std::string& text) {
    return "[inner]\nversion = \"1.0.0\"\n\n[t]\ntext = " + toml_string(text) +
           "\nother = 1\n\n[u]\nx = 1\n";
}

// The order must match WAYS in case_name(), which uses the number of the enumerator as its index.
enum class Way { UndoTyping, Redo, RevertField, RevertCategory, FromBackup };

struct Break {
    // Becomes part of the test's name, so letters, digits and underscores only, and different for
    // each break.
    const char* name;
    std::string spelled;
};

// The helpers read the content in three places: the editor, the holder behind it and the saved
// file. They go through window_, apart from value_on_disk(), and so need open() first.
class LineBreakTest : public UiFixture,
                      public ::testing::WithParamInterface<std::tuple<Break, Way>> {
  protected:
    [[nodiscard]] QPlainTextEdit* box() const { return editor<QPlainTextEdit>("t.text"); }

    void type_at_the_end(const QString& keys) const {
        QPlainTextEdit* text = box();
        text->setFocus();
        // Typed keys go in at the cursor, so it must stand at the end for the result to equal
        // original + "Q".
        text->moveCursor(QTextCursor::End);
        QTest::keyClicks(text, keys);
    }

    [[nodiscard]] std::string holder() const {
        return WindowSeam(*window_).config_vars().find(FIELD)->holder.text;
    }
    [[nodiscard]] bool marked() const {
        return WindowSeam(*window_).mark_keeper().marks().is_changed(FIELD);
    }
    [[nodiscard]] std::string value_on_disk() const {
        // Parses the file again instead of searching its text, so the breaks are compared as
        // values, however the file escapes them.
        return store::read_config(config_path_)
            .value()
            .find("t")
            ->as_table()
            .find("text")
            ->as_text();
    }
};

TEST_P(LineBreakTest, TheContentPutBackKeepsEveryLineBreak) {
    const auto& [line_break, way] = GetParam();
    const std::string original = text_with(line_break.spelled);
    const std::string typed = original + "Q";
    // 恢复此项 brings the backup's text into a file that holds the edited one.
    const bool from_backup = way == Way::FromBackup;
    write_config(file_with(from_backup ? typed : original));
    if (from_backup) {
        fs::create_directories(root_ / "config" / "old");
        // The unnamed stream is closed at the end of this statement, so the backup is complete
        // before the window opens. Binary mode keeps Windows from writing each \n as \r\n.
        std::ofstream(root_ / "config" / "old" / "bot_config_20250101_000000.toml.bak",
                      std::ios::binary)
            << file_with(original);
    }
    ConfigUI& window = open(true);
    window.show_category("t");
    ASSERT_NE(box(), nullptr);
    // Read after open(), so the comparison at the end covers only the steps below and the save.
    const std::string file_before = read_config();
    std::string wanted = original;  // the holder's text afterwards
    bool changed = false;           // whether it then differs from the file

    switch (way) {
        case Way::UndoTyping:
            type_at_the_end(QStringLiteral("Q"));
            WindowSeam(window).undo_steps().undo();
            break;
        case Way::Redo:
            type_at_the_end(QStringLiteral("Q"));
            WindowSeam(window).undo_steps().undo();
            WindowSeam(window).undo_steps().redo();
            wanted = typed;
            changed = true;
            break;
        // The braces keep revert local: without them the later case labels would jump past its
        // initialization, which does not compile.
        case Way::RevertField: {
            type_at_the_end(QStringLiteral("Q"));
            // Asked for only after the typing, because an unchanged field has no such button.
            QPushButton* revert = WindowSeam(window).mark_keeper().marks().revert_button(FIELD);
            ASSERT_NE(revert, nullptr);
            QTest::mouseClick(revert, Qt::LeftButton);
            break;
        }
        case Way::RevertCategory:
            type_at_the_end(QStringLiteral("Q"));
            WindowSeam(window).mark_keeper().revert_category("t");
            break;
        case Way::FromBackup: {
            WindowSeam(window).files().view_backups();
            auto* browser = window.findChild<BackupBrowser*>();
            ASSERT_NE(browser, nullptr);
            browser->view()->selectRow(0);
            browser->restore_item(0);
            browser->close();
            // The file holds the text with Q, so putting the backup's text into the field is
            // itself an unsaved change.
            changed = true;
            break;
        }
    }
    QApplication::processEvents();

    EXPECT_EQ(holder(), wanted);
    // And the editor shows it so: what the user types next keeps the breaks too.
    auto* frame = qobject_cast<ScrollableTextFrame*>(box()->parentWidget());
    ASSERT_NE(frame, nullptr);
    // Read through the frame, since the box's own toPlainText() gives "\n" for each break and
    // could not tell the spellings apart.
    EXPECT_EQ(frame->get().toStdString(), wanted);
    EXPECT_EQ(marked(), changed);
    prompts_.answers.clear();
    QTest::mouseClick(find_part<QPushButton>(window, "saveButton"), Qt::LeftButton);
    if (changed) {
        EXPECT_EQ(value_on_disk(), wanted);
    } else {
        EXPECT_EQ(status(), "无更改，无需保存");
        EXPECT_EQ(read_config(), file_before);
    }
}

// Joins both parts, so the pair of "\r\n" and Way::Redo is named CrLfRedo.
std::string case_name(const ::testing::TestParamInfo<std::tuple<Break, Way>>& info) {
    static const char* const WAYS[] = {"UndoTyping", "Redo", "RevertField", "RevertCategory",
                                       "FromBackup"};
    return std::string(std::get<0>(info.param).name) +
           WAYS[static_cast<int>(std::get<1>(info.param))];
}

// Five breaks times five ways make 25 cases. Mix sets five breaks in a row ("\r\n", "\r", U+2028,
// "\n", U+2029), so the empty lines between them must each keep their own ending.
INSTANTIATE_TEST_SUITE_P(
    Breaks, LineBreakTest,
    ::testing::Combine(::testing::Values(Break{"CrLf", "\r\n"}, Break{"LoneCr", "\r"},
                                         Break{"LineSeparator", "\u2028"},
                                         Break{"ParagraphSeparator", "\u2029"},
                                         Break{"Mix", "\r\n\r\u2028\n\u2029"}),
                       ::testing::Values(Way::UndoTyping, Way::Redo, Way::RevertField,
                                         Way::RevertCategory, Way::FromBackup)),
    case_name);

}  // namespace
}  // namespace velmoro::ui::testing
