// A value nobody edited goes back exactly as it came, and an edited one keeps every character
// the user did not touch: characters that text widgets like to rewrite (no-break space, line
// and paragraph separators, "\r\n", a lone "\r", tab, zero-width joiner, ideographic space),
// in every editor kind, driven through the real editors of the window.

#include <QPushButton>
#include <QTest>
#include <QTextCursor>

#include "document/text_forms.h"
#include "store/config_files.h"
#include "support/toml_documents.h"
#include "ui/file_operations.h"
#include "ui_fixture.h"

namespace velmoro::ui::testing {
namespace {

using document::ConfigValue;
using document::identical;
using document::List;
using document::snapshot_text;
using test_support::toml_string;

struct Character {
    const char* name;
    const char* utf8;
};

const Character CHARACTERS[] = {
    {"NoBreakSpace", "\u00A0"},
    {"LineSeparator", "\u2028"},
    {"ParagraphSeparator", "\u2029"},
    {"CrLf", "\r\n"},
    {"LoneCr", "\r"},
    {"Tab", "\t"},
    {"ZeroWidthJoiner", "\u200D"},
    {"IdeographicSpace", "\u3000"},
};

enum class Editor { SingleLine, MultiLine, ListText, Number, CheckBox, DateTime };

struct Case {
    std::string name;
    Editor editor;
    std::string toml;      // the value as the file spells it
    ConfigValue expected;  // the value after the user's edit, if the case makes one
    bool edited = false;
};

void PrintTo(const Case& row, std::ostream* out) {
    *out << row.name;
}

/// The rows: each character in each editor that holds text, and values of the other kinds
/// whose text form is not the file's spelling.
std::vector<Case> cases() {
    std::vector<Case> rows;
    for (const Character& c : CHARACTERS) {
        const std::string ch = c.utf8;
        const std::string short_text = "前" + ch + "后";
        if (std::string_view(ch).find('\n') == std::string_view::npos) {
            rows.push_back({std::string(c.name) + "InSingleLineEntry", Editor::SingleLine,
                            toml_string(short_text), ConfigValue(short_text + "x"), true});
        }
        // Earlier lines hold the character; the user types at the end of the last one.
        std::string long_text = "第一行" + ch + "仍是第一行\n第二行" + ch + "\n";
        for (int i = 0; i < 90; ++i) {
            long_text += "长";
        }
        rows.push_back({std::string(c.name) + "InMultiLineText", Editor::MultiLine,
                        toml_string(long_text), ConfigValue(long_text + "x"), true});

        List after;
        after.emplace_back(short_text);
        after.emplace_back("二" + ch);
        after.emplace_back("x");
        rows.push_back({std::string(c.name) + "InListText", Editor::ListText,
                        "[" + toml_string(short_text) + ", " + toml_string("二" + ch) + "]",
                        ConfigValue(std::move(after)), true});
    }
    struct Untouched {
        const char* name;
        Editor editor;
        const char* toml;
    };
    const Untouched untouched[] = {
        {"HexInteger", Editor::Number, "0x1F"},
        {"IntegerBeyondDoubles", Editor::Number, "9007199254740993"},
        {"UnderscoredInteger", Editor::Number, "1_000"},
        {"TenthFloat", Editor::Number, "0.1"},
        {"HugeFloat", Editor::Number, "1e300"},
        {"NegativeZero", Editor::Number, "-0.0"},
        {"Infinity", Editor::Number, "-inf"},
        {"True", Editor::CheckBox, "true"},
        {"OffsetDateTime", Editor::DateTime, "1979-05-27T00:32:00.999999-07:00"},
        {"SpaceSeparatedDateTime", Editor::DateTime, "1979-05-27 07:32:00Z"},
        {"LocalDate", Editor::DateTime, "1979-05-27"},
        {"LocalTime", Editor::DateTime, "07:32:00.5"},
    };
    for (const Untouched& row : untouched) {
        rows.push_back({std::string("Untouched") + row.name, row.editor, row.toml, ConfigValue()});
    }
    return rows;
}

class TextFidelityTest : public UiFixture, public ::testing::WithParamInterface<Case> {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        file_ = "[inner]\nversion = \"1.0.0\"\n\n[t]\nother = 1\nfield = " + GetParam().toml + "\n";
        write_config(file_);
        original_ = *store::read_config(config_path_).value().find("t")->as_table().find("field");
        open(true);
    }

    [[nodiscard]] ConfigValue field_on_disk() const {
        return *store::read_config(config_path_).value().find("t")->as_table().find("field");
    }

    void press_save() {
        QTest::mouseClick(find_part<QPushButton>(*window_, QStringLiteral("saveButton")),
                          Qt::LeftButton);
    }

    /// Types `keys` where a user would put the cursor: at the end of a text, before the
    /// closing bracket of a list.
    void type_at_the_end(const QString& keys) {
        show_as_text("t.field");
        QWidget* widget = editor("t.field");
        ASSERT_NE(widget, nullptr);
        widget->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            line->end(false);
        } else if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) {
            box->moveCursor(QTextCursor::End);
            if (GetParam().editor == Editor::ListText) {
                box->moveCursor(QTextCursor::PreviousCharacter);  // "]"
                box->moveCursor(QTextCursor::PreviousCharacter);  // the line break before it
            }
        }
        QTest::keyClicks(widget, keys);
    }

    std::string file_;
    ConfigValue original_;
};

TEST_P(TextFidelityTest, UntouchedValueAsksNothingAndWritesNothing) {
    show_as_text("t.field");
    QWidget* field = editor("t.field");
    ASSERT_NE(field, nullptr);
    switch (GetParam().editor) {
        case Editor::SingleLine:
        case Editor::Number:
        case Editor::DateTime:
            EXPECT_NE(qobject_cast<QLineEdit*>(field), nullptr);
            break;
        case Editor::MultiLine:
        case Editor::ListText:
            EXPECT_NE(qobject_cast<QPlainTextEdit*>(field), nullptr);
            break;
        case Editor::CheckBox:
            EXPECT_NE(qobject_cast<QAbstractButton*>(field), nullptr);
            break;
    }
    EXPECT_TRUE(WindowSeam(*window_).files().check_unsaved_changes());
    EXPECT_TRUE(window_->on_closing());
    press_save();
    EXPECT_TRUE(prompts_.asked.empty());
    EXPECT_EQ(status(), "无更改，无需保存");
    EXPECT_EQ(read_config(), file_);
    EXPECT_TRUE(backups().empty());
}

TEST_P(TextFidelityTest, SavingAnotherFieldLeavesItAsItWas) {
    QLineEdit* other = editor<QLineEdit>("t.other");
    ASSERT_NE(other, nullptr);
    other->setFocus();
    other->selectAll();
    QTest::keyClicks(other, QStringLiteral("2"));
    press_save();
    ASSERT_EQ(prompts_.titles(), std::vector<std::string>{"info:成功"});
    EXPECT_TRUE(identical(field_on_disk(), original_)) << snapshot_text(field_on_disk());
    EXPECT_TRUE(window_->on_closing());
    EXPECT_EQ(prompts_.asked.size(), 1U);
}

/// The rows whose editor holds text, which the user edits.
class EditedTextTest : public TextFidelityTest {};

TEST_P(EditedTextTest, EditingTheFieldKeepsEveryCharacterNotTouched) {
    type_at_the_end(GetParam().editor == Editor::ListText ? QStringLiteral(", \"x\"")
                                                          : QStringLiteral("x"));
    press_save();
    ASSERT_EQ(prompts_.titles(), std::vector<std::string>{"info:成功"});
    EXPECT_TRUE(identical(field_on_disk(), GetParam().expected))
        << snapshot_text(field_on_disk()) << " instead of " << snapshot_text(GetParam().expected);
    EXPECT_TRUE(window_->on_closing());
    EXPECT_EQ(prompts_.asked.size(), 1U);
}

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

std::vector<Case> edited_cases() {
    std::vector<Case> rows = cases();
    std::erase_if(rows, [](const Case& row) { return !row.edited; });
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Characters, TextFidelityTest, ::testing::ValuesIn(cases()), case_name);
INSTANTIATE_TEST_SUITE_P(Characters, EditedTextTest, ::testing::ValuesIn(edited_cases()),
                         case_name);

}  // namespace
}  // namespace velmoro::ui::testing
