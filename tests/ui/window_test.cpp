// The main window's frame, the category list and the field editors, on one configuration that
// shows every kind of value.

#include <gtest/gtest.h>
#include <QAccessible>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "catalog/catalog.h"
#include "ui/category_panel.h"
#include "ui/common/appearance.h"
#include "ui/common/buttons.h"
#include "ui/dialogs/import_export_menu.h"
#include "ui/fields/field_builder.h"
#include "ui/fields/field_editors.h"
#include "ui/fields/mark_keeper.h"
#include "ui/fields/scrollable_text_frame.h"
#include "ui/file_operations.h"
#include "ui_fixture.h"

namespace velmoro::ui::testing {

using document::dotted;
using document::Path;

namespace {

using editing::FieldKind;
using editing::NumberType;

// Repeats whole pieces, so a character of several bytes stays intact: "字" 30 times is 30
// characters but 90 bytes of UTF-8. A count of zero or less gives an empty string.
std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

// The values sit on both sides of the limits at which editors change: 80 and 81 characters, and
// one, three and six line breaks. The raw string keeps "\n" as two characters, which the TOML
// parser turns into line breaks. "nonebot.qq" is one quoted key with a dot in it, and
// [model.llm_normal] creates model without a header of its own. Several tests depend on the order
// of the sections and keys, so additions can move the expected focus, lists and first category.
const std::string FIXTURE = R"(motto = "根级的设置"

[inner]
version = "1.0.0"

[bot]
qq = 1234567890
nickname = "小助手"
alias_names = ["小助", "助手"]

[keywords_reaction]
enable = true

[extra]
"nonebot.qq" = "http://127.0.0.1:8080"
ratio = 0.7
big = -1234567890123456789
empty = []
five = [1, 2, 3, 4, 5]
eight = [1, 2, 3, 4, 5, 6, 7, 8]
short30 = ")" + repeat("字", 30) +
                            R"("
text50 = ")" + repeat("a", 50) +
                            R"("
text70 = ")" + repeat("b", 70) +
                            R"("
text80 = ")" + repeat("c", 80) +
                            R"("
text81 = ")" + repeat("d", 81) +
                            R"("
lines1 = "a\nb"
lines3 = "a\nb\nc\nd"
lines6 = "1\n2\n3\n4\n5\n6\n7"
when = 1979-05-27T07:32:00Z

[extra.nested]
name = "嵌套"

[extra.nested.deeper]
flag = false

[model.llm_normal]
name = "deepseek-ai/DeepSeek-V3"
pri_in = 2.0
)";

// Texts come in the order in which the panel holds its buttons, so comparing the vector checks
// both labels and order.
std::vector<std::string> button_texts(const ConfigUI& window) {
    std::vector<std::string> texts;
    for (const auto& [key, button] : find_part<CategoryPanel>(window, "categoryPanel")->buttons()) {
        texts.push_back(button->text().toStdString());
    }
    return texts;
}

// Joins the keys of all active buttons, so that two highlighted at once would show as "bot;extra;"
// and none as an empty string. Looking for the first one would hide both cases.
std::string highlighted(const ConfigUI& window) {
    std::string active;
    for (const auto& [key, button] : find_part<CategoryPanel>(window, "categoryPanel")->buttons()) {
        if (button->is_active()) {
            active += key + ";";
        }
    }
    return active;
}

// Looks the title up in the page shown at the moment of the call, so it must be called again after
// each change of category. A page without a title gives an empty string.
std::string title_text(const ConfigUI& window) {
    auto* title = find_part<QScrollArea>(window, "contentFrame")
                      ->widget()
                      ->findChild<QLabel*>(QStringLiteral("categoryTitle"));
    return title == nullptr ? "" : title->text().toStdString();
}

// Writes the shared configuration before each test, ahead of open(). A test that needs another
// file overwrites it and then opens or reloads the window.
class WindowTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        write_config(FIXTURE);
    }
};

TEST_F(WindowTest, OpensOnTheFirstCategoryWithEveryOtherSectionListedInFileOrder) {
    ConfigUI& window = open();
    EXPECT_EQ(window.windowTitle().toStdString(), "Velmoro配置修改器");
    EXPECT_EQ(window.size(), QSize(1100, 750));
    EXPECT_EQ(window.minimumSize(), QSize(800, 600));
    EXPECT_EQ(status(), "就绪");
    EXPECT_TRUE(prompts_.asked.empty());

    // [inner] is in the file but gets no button, which leaves five of the six top-level keys.
    EXPECT_EQ(button_texts(window),
              (std::vector<std::string>{"motto (motto)", "bot (机器人设置)",
                                        "keywords_reaction (关键词反应)", "extra (extra)",
                                        "model (模型设置)"}));
    // A root-level value that is not a table is a category like any other, and opens first.
    EXPECT_EQ(WindowSeam(window).active_category(), "motto");
    EXPECT_EQ(highlighted(window), "motto;");
    EXPECT_EQ(title_text(window), "motto (motto) 配置");
    auto* entry = editor<QLineEdit>("motto");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text().toStdString(), "根级的设置");
    // Every setting has its field from the load, in the tree's order, shown or not.
    ASSERT_FALSE(WindowSeam(window).config_vars().empty());
    // The first entry is motto since the root value comes first in the file; the lookup of
    // bot.nickname then succeeds although that category has not been shown yet.
    EXPECT_EQ(WindowSeam(window).config_vars().begin()->path, document::Path{"motto"});
    EXPECT_NE(WindowSeam(window).config_vars().find({"bot", "nickname"}), nullptr);
}

TEST_F(WindowTest, ToolbarHoldsEveryControlInOrderWithItsWidth) {
    ConfigUI& window = open(true);
    struct Control {
        const char* name;
        const char* text;
        int width;
    };
    const Control expected[] = {
        {"saveButton", "保存配置", 100},          {"reloadButton", "重新加载", 100},
        {"backupButton", "手动备份", 100},        {"backupsButton", "查看备份", 100},
        {"importExportButton", "导入/导出", 100}, {"aboutButton", "关于", 80}};
    // Starts at -1 so that a first button standing at x = 0 still counts as further right.
    int previous_x = -1;
    for (const Control& control : expected) {
        SCOPED_TRACE(control.name);
        QPushButton* button = find_part<QPushButton>(window, QString::fromUtf8(control.name));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text().toStdString(), control.text);
        EXPECT_EQ(button->width(), control.width);
        EXPECT_GT(button->x(), previous_x);
        previous_x = button->x();
    }
    EXPECT_EQ(find_part<QCheckBox>(window, "autoSaveBox")->text().toStdString(), "自动保存");
    EXPECT_FALSE(find_part<QCheckBox>(window, "autoSaveBox")->isChecked());
    // "保留注释" right after it, alike, off at first.
    QCheckBox* keep = find_part<QCheckBox>(window, "keepCommentsBox");
    EXPECT_EQ(keep->text().toStdString(), "保留注释");
    EXPECT_EQ(keep->toolTip().toStdString(),
              "保存时只改写修改过的设置，文件中的注释、空行和格式保持不变");
    EXPECT_FALSE(keep->isChecked());
    // x is relative to the parent, so the comparisons below mean something just because both boxes
    // share one.
    EXPECT_EQ(keep->parentWidget(), find_part<QCheckBox>(window, "autoSaveBox")->parentWidget());
    EXPECT_GT(keep->x(), find_part<QCheckBox>(window, "autoSaveBox")->x());
    EXPECT_LT(keep->x(), find_part<QPushButton>(window, QStringLiteral("reloadButton"))->x());
    EXPECT_EQ(keep->font(), find_part<QCheckBox>(window, "autoSaveBox")->font());
}

TEST_F(WindowTest, ShowingACategoryAgainShowsWhatItsEntriesHold) {
    ConfigUI& window = open();
    window.show_category("bot");
    EXPECT_EQ(highlighted(window), "bot;");
    EXPECT_EQ(title_text(window), "bot (机器人设置) 配置");
    // setText goes through the same change signal as typing, so the entry's holder must follow at
    // once, with no save or change of focus.
    editor<QLineEdit>("bot.nickname")->setText(QStringLiteral("新名字"));

    window.show_category("keywords_reaction");
    const auto* nickname = WindowSeam(window).config_vars().find({"bot", "nickname"});
    ASSERT_NE(nickname, nullptr);
    EXPECT_EQ(nickname->holder.text, "新名字");  // kept for the next save
    EXPECT_NE(WindowSeam(window).config_vars().find({"motto"}), nullptr);

    // Coming back shows what was typed, from the same entry, which keeps its first place.
    window.show_category("bot");
    EXPECT_EQ(editor<QLineEdit>("bot.nickname")->text().toStdString(), "新名字");
    EXPECT_EQ(WindowSeam(window).config_vars().find({"bot", "nickname"})->holder.text, "新名字");
    // Showing a category again must reuse its entries and not append new ones, or the order of the
    // registry would change with each visit.
    EXPECT_EQ(WindowSeam(window).config_vars().begin()->path, (Path{"motto"}));
    editor<QLineEdit>("bot.nickname")->setText(QStringLiteral("再改"));
    EXPECT_EQ(WindowSeam(window).config_vars().find({"bot", "nickname"})->holder.text, "再改");

    // Only a reload starts the fields afresh from the tree.
    prompts_.answers = {Answer::No};
    WindowSeam(window).files().reload_config();
    EXPECT_EQ(editor<QLineEdit>("bot.nickname")->text().toStdString(), "小助手");
}

TEST_F(WindowTest, AOneLineFieldKeepsAPasteOfAnyLength) {
    ConfigUI& window = open();
    window.show_category("bot");
    // One character is three bytes in UTF-8, so the holder must end up with 300,000 bytes.
    // Comparing with the converted text's size avoids mixing characters and bytes.
    const QString long_text(100000, QChar(u'长'));
    auto* line = editor<QLineEdit>("bot.nickname");
    line->setText(long_text);  // beyond Qt's usual limit of 32,767 characters
    EXPECT_EQ(WindowSeam(window).config_vars().find({"bot", "nickname"})->holder.text.size(),
              long_text.toStdString().size());
    // Leaving and returning also checks the way back, from the stored text to the editor, where a
    // length limit would cut it again.
    window.show_category("extra");
    window.show_category("bot");
    EXPECT_EQ(editor<QLineEdit>("bot.nickname")->text().size(), long_text.size());
}

TEST_F(WindowTest, AReloadListsTheSectionsOfAFileMendedOrChangedOutside) {
    // The table header is never closed, so nothing can be parsed and the window opens without any
    // category.
    write_config("[inner\nbroken");
    prompts_.answers = {};
    ConfigUI& window = open();
    ASSERT_TRUE(find_part<CategoryPanel>(window, "categoryPanel")->buttons().empty());
    write_config(FIXTURE);
    WindowSeam(window).files().reload_config();
    EXPECT_EQ(status(), "配置已重新加载");
    EXPECT_EQ(button_texts(window).size(), 5U);
    EXPECT_EQ(WindowSeam(window).active_category(), std::optional<std::string>("motto"));
    EXPECT_EQ(highlighted(window), "motto;");

    // Another file with other sections: the one shown stays when it is still there.
    window.show_category("bot");
    // groups now comes first, yet bot stays active because the new file still has it. Once bot is
    // gone too, the reload falls back to the first category left.
    write_config("[inner]\nversion = \"1.0.0\"\n[groups]\ntalk = [1]\n[bot]\nqq = 2\n");
    WindowSeam(window).files().reload_config();
    EXPECT_EQ(button_texts(window),
              (std::vector<std::string>{"groups (群组设置)", "bot (机器人设置)"}));
    EXPECT_EQ(WindowSeam(window).active_category(), std::optional<std::string>("bot"));
    EXPECT_EQ(editor<QLineEdit>("bot.qq")->text().toStdString(), "2");
    write_config("[inner]\nversion = \"1.0.0\"\n[groups]\ntalk = [1]\n");
    WindowSeam(window).files().reload_config();
    EXPECT_EQ(WindowSeam(window).active_category(), std::optional<std::string>("groups"));
    EXPECT_EQ(highlighted(window), "groups;");
}

TEST_F(WindowTest, ShowingASectionTheTreeLacksShowsTheTitleAlone) {
    ConfigUI& window = open();
    window.show_category("bot");
    // The page changes to the missing section's title and no button is highlighted, but the active
    // category stays bot, the last one that existed.
    window.show_category("gone");
    EXPECT_EQ(title_text(window), "gone (gone) 配置");
    EXPECT_EQ(highlighted(window), "");
    EXPECT_EQ(WindowSeam(window).active_category(), "bot");
    EXPECT_TRUE(find_part<QScrollArea>(window, "contentFrame")
                    ->widget()
                    ->findChildren<QLineEdit*>()
                    .isEmpty());
}

TEST_F(WindowTest, EachValueGetsTheEditorOfItsKindSizedByItsText) {
    ConfigUI& window = open();
    window.show_category("extra");

    struct LineCase {
        const char* path;
        int width;
        bool fixed;
    };
    // The window is not shown here, so the size hint is checked and not a laid-out width. Numbers
    // have a fixed width, 200 for the short one and 300 for the long one, which shows as equal
    // minimum and maximum. Text widens in steps, 400 for 30 characters, 500 for 50 and 550 from 70
    // on, and may be resized.
    for (const LineCase& c : std::vector<LineCase>{{"extra.ratio", 200, true},
                                                   {"extra.big", 300, true},
                                                   {"extra.short30", 400, false},
                                                   {"extra.text50", 500, false},
                                                   {"extra.text70", 550, false},
                                                   {"extra.text80", 550, false},
                                                   {"extra.nonebot.qq", 400, false},
                                                   {"extra.when", 400, false}}) {
        SCOPED_TRACE(c.path);
        auto* entry = editor<FieldLineEdit>(c.path);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->sizeHint().width(), c.width);
        EXPECT_EQ(entry->minimumWidth() == entry->maximumWidth(), c.fixed);
    }

    struct BoxCase {
        const char* path;
        int height;
    };
    // text81 is the first length that gets a box of several lines, while a single line break is
    // enough for a short text. Heights grow with the line breaks, 80, 100 and 150 for one, three
    // and six, and lists of none, five and eight items get 100, 140 and 200.
    for (const BoxCase& c : std::vector<BoxCase>{{"extra.text81", 80},
                                                 {"extra.lines1", 80},
                                                 {"extra.lines3", 100},
                                                 {"extra.lines6", 150},
                                                 {"extra.empty", 100},
                                                 {"extra.five", 140},
                                                 {"extra.eight", 200}}) {
        SCOPED_TRACE(c.path);
        // Lists open as rows of single items, so their text box exists only after this call. It is
        // made for the string cases as well, which must keep their box.
        show_as_text(c.path);
        auto* box = editor<QPlainTextEdit>(c.path);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->height(), c.height);
        // The box must sit directly in its frame, since the frame and not the box carries the
        // preferred width.
        auto* frame = qobject_cast<ScrollableTextFrame*>(box->parentWidget());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->sizeHint().width(), 550);
    }
    EXPECT_EQ(editor<QPlainTextEdit>("extra.empty")->toPlainText().toStdString(), "[]");

    // A check box carries its caption itself: the key alone where the catalog has no description,
    // as here, and the key with the description for enable below.
    auto* flag = editor<QCheckBox>("extra.nested.deeper.flag");
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->text().toStdString(), "flag");
    EXPECT_FALSE(flag->isChecked());

    window.show_category("keywords_reaction");
    auto* enable = editor<QCheckBox>("keywords_reaction.enable");
    ASSERT_NE(enable, nullptr);
    EXPECT_EQ(enable->text().toStdString(), "enable (是否启用关键词反应功能)");
    EXPECT_TRUE(enable->isChecked());
}

TEST_F(WindowTest, RegistryRecordsEveryLeafWithItsPathKindAndNumberType) {
    ConfigUI& window = open();
    // Both categories are shown in turn and the expected rows come from each of them, so moving on
    // to the next must not drop the entries of the one before.
    window.show_category("extra");
    window.show_category("model");
    struct Row {
        Path path;
        FieldKind kind;
        NumberType number_type;
        std::string text;
    };
    // number_type is compared for numbers alone; the Integer in the other rows just fills the
    // column. The texts must match digit for digit: 2.0 keeps its ".0", and the 19 digits of big
    // would not survive a trip through a double.
    const std::vector<Row> expected = {
        {{"motto"}, FieldKind::String, NumberType::Integer, "根级的设置"},
        {{"extra", "nonebot.qq"}, FieldKind::String, NumberType::Integer, "http://127.0.0.1:8080"},
        {{"extra", "ratio"}, FieldKind::Number, NumberType::Float, "0.7"},
        {{"extra", "big"}, FieldKind::Number, NumberType::Integer, "-1234567890123456789"},
        {{"extra", "empty"}, FieldKind::List, NumberType::Integer, "[]"},
        {{"extra", "when"}, FieldKind::DateTime, NumberType::Integer, "1979-05-27T07:32:00Z"},
        {{"extra", "nested", "name"}, FieldKind::String, NumberType::Integer, "嵌套"},
        {{"model", "llm_normal", "name"},
         FieldKind::String,
         NumberType::Integer,
         "deepseek-ai/DeepSeek-V3"},
        {{"model", "llm_normal", "pri_in"}, FieldKind::Number, NumberType::Float, "2.0"},
    };
    for (const Row& row : expected) {
        SCOPED_TRACE(dotted(row.path));
        const auto* entry = WindowSeam(window).config_vars().find(row.path);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->kind, row.kind);
        if (row.kind == FieldKind::Number) {
            EXPECT_EQ(entry->number_type, row.number_type);
        }
        EXPECT_EQ(entry->holder.text, row.text);
    }
    const auto* flag = WindowSeam(window).config_vars().find({"extra", "nested", "deeper", "flag"});
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->kind, FieldKind::Bool);
    EXPECT_FALSE(flag->holder.checked);
    // Tables are groups, never entries; the "." inside a key is not a level.
    EXPECT_EQ(WindowSeam(window).config_vars().find({"extra", "nested"}), nullptr);
    EXPECT_EQ(WindowSeam(window).config_vars().find({"extra", "nonebot", "qq"}), nullptr);
}

TEST_F(WindowTest, NestedTablesAreTitledGroupsIndentedOneLevelEach) {
    ConfigUI& window = open();
    window.show_category("model");
    auto* group = editor<QFrame>("model.llm_normal");
    ASSERT_NE(group, nullptr);
    auto* header = group->findChild<QWidget*>(QStringLiteral("groupHeader"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->findChild<QLabel*>()->text().toStdString(), "llm_normal");
    // The catalog describes no table, so no information mark.
    EXPECT_EQ(header->findChild<QLabel*>(QStringLiteral("infoMark")), nullptr);
    // Taken from the group because the border's width depends on the style. With a border of one
    // pixel the expected shift is 10 + 5 + 10 + 1 = 26.
    const int frame_width = group->frameWidth();

    // Captions and editors one level in are 10 pixels further right than at the top level.
    window.show();
    QApplication::processEvents();
    auto* nested_entry = editor<QLineEdit>("model.llm_normal.name");
    ASSERT_NE(nested_entry, nullptr);
    window.show_category("bot");
    QApplication::processEvents();
    auto* top_entry = editor<QLineEdit>("bot.nickname");
    ASSERT_NE(top_entry, nullptr);
    // Both entries are mapped to the page that holds them, so their different parents do not
    // affect the difference.
    const int top_x =
        top_entry->mapTo(find_part<QScrollArea>(window, "contentFrame")->widget(), QPoint()).x();
    window.show_category("model");
    QApplication::processEvents();
    // Looked up again because two changes of category lie between this point and the first lookup,
    // and the earlier pointer cannot be relied on.
    nested_entry = editor<QLineEdit>("model.llm_normal.name");
    const int nested_x =
        nested_entry->mapTo(find_part<QScrollArea>(window, "contentFrame")->widget(), QPoint()).x();
    // group margin 10 + group content margin 5 + one more indent step of 10
    EXPECT_EQ(nested_x - top_x, 10 + 5 + 10 + frame_width);
}

TEST_F(WindowTest, EditorsExposeTheirCaptionAndPathToScreenReaders) {
    ConfigUI& window = open();
    window.show_category("bot");
    struct Case {
        const char* path;
        const char* name;
    };
    for (const Case& c :
         std::vector<Case>{{"bot.qq", "qq: (机器人的QQ号码)"},
                           {"bot.nickname", "nickname: (机器人的昵称)"},
                           {"bot.alias_names", "alias_names: (机器人的别名列表)"}}) {
        SCOPED_TRACE(c.path);
        // The list's caption is checked on its text box, so it has to be switched from rows first.
        show_as_text(c.path);
        QWidget* widget = editor(c.path);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->accessibleName().toStdString(), c.name);
    }
    for (const auto& [key, button] : find_part<CategoryPanel>(window, "categoryPanel")->buttons()) {
        SCOPED_TRACE(key);
        EXPECT_EQ(button->accessibleName(), button->text());
    }
    EXPECT_FALSE(find_part<CategoryPanel>(window, "categoryPanel")
                     ->search_button()
                     ->accessibleName()
                     .isEmpty());

    // What a screen reader reads for the status line and a group header is their text.
    auto spoken = [](QWidget* widget) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        return face == nullptr ? std::string() : face->text(QAccessible::Name).toStdString();
    };
    EXPECT_EQ(spoken(find_part<QLabel>(window, "statusLine")), "就绪");
    // The status line is read a second time after a change, so the spoken name must follow the
    // label's text and not stay at its first value.
    WindowSeam(window).set_status(QStringLiteral("配置已重新加载"));
    EXPECT_EQ(spoken(find_part<QLabel>(window, "statusLine")), "配置已重新加载");
    window.show_category("model");
    auto* header =
        editor<QFrame>("model.llm_normal")->findChild<QWidget*>(QStringLiteral("groupHeader"));
    EXPECT_EQ(spoken(header->findChild<QLabel*>()), "llm_normal");
}

TEST_F(WindowTest, FollowsTheSystemIntoDarkModeKeepingWhatWasTyped) {
    ConfigUI& window = open(true);
    window.show_category("model");
    editor<QLineEdit>("model.llm_normal.name")->setText(QStringLiteral("未保存"));
    // Finds the header anew on each call, so the check holds whether the change of mode recolours
    // the group or builds it again.
    auto header_colour = [&] {
        return editor<QFrame>("model.llm_normal")
            ->findChild<QWidget*>(QStringLiteral("groupHeader"))
            ->palette()
            .color(QPalette::Window);
    };
    EXPECT_EQ(header_colour(), x11_gray(85));

    // The palette belongs to the whole application and would leak into later tests, so the old one
    // is kept and put back at the end. The checks between are EXPECTs, which do not leave the test
    // early.
    const QPalette light = QGuiApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x24, 0x24, 0x24));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    QApplication::setPalette(dark);
    // The change of palette reaches the widgets as events, so the colours are read only after
    // these have been handled.
    QApplication::processEvents();
    EXPECT_EQ(current_mode(), Mode::Dark);
    EXPECT_EQ(header_colour(), x11_gray(25));
    EXPECT_EQ(editor<QLineEdit>("model.llm_normal.name")->text().toStdString(), "未保存");

    QApplication::setPalette(light);
    QApplication::processEvents();
    EXPECT_EQ(header_colour(), x11_gray(85));
}

TEST_F(WindowTest, MultiLineHolderFollowsTextPutInWithoutAKey) {
    ConfigUI& window = open();
    window.show_category("extra");
    auto* box = editor<QPlainTextEdit>("extra.lines3");
    ASSERT_NE(box, nullptr);
    // The cursor goes to the end first, so that the inserted line is appended to the existing
    // text.
    box->moveCursor(QTextCursor::End);
    box->insertPlainText(QStringLiteral("\n粘贴"));  // what a middle-click paste does
    EXPECT_EQ(WindowSeam(window).config_vars().find({"extra", "lines3"})->holder.text,
              "a\nb\nc\nd\n粘贴");

    show_as_text("extra.five");
    auto* list = editor<QPlainTextEdit>("extra.five");
    // With everything selected the insertion replaces the whole list, so the holder must read
    // "[9]" and not a mixture with the old items.
    list->selectAll();
    list->insertPlainText(QStringLiteral("[9]"));
    EXPECT_EQ(WindowSeam(window).config_vars().find({"extra", "five"})->holder.text, "[9]");
}

TEST_F(WindowTest, PlacesDialogsCentredOverTheWindowAndModal) {
    ConfigUI& window = open(true);
    window.move(37, 51);
    QApplication::processEvents();
    auto* dialog = new QDialog(&window);
    // Odd sizes leave a remainder to round: at 1100 by 750 the offsets are 799 / 2 = 399 and 549 /
    // 2 = 274. The window's position is read back from its geometry, because a window manager may
    // not place it exactly where move() asked.
    window.place_dialog(dialog, 301, 201);
    const QRect main = window.geometry();
    EXPECT_EQ(dialog->size(), QSize(301, 201));
    EXPECT_EQ(dialog->pos(),
              QPoint(main.x() + (main.width() - 301) / 2, main.y() + (main.height() - 201) / 2));
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(dialog->isVisible());
    dialog->close();
}

// Separate from WindowTest because its SetUp would write the shared configuration, while this test
// supplies its own file.
class DeepGroupTest : public UiFixture {};

TEST_F(DeepGroupTest, CaptionsFourLevelsDeepLineUpWithTheirEditors) {
    write_config(
        "[inner]\nversion = \"1.0.0\"\n[deep.a.b.c]\nname = \"x\"\n[deep.a.b.c.d]\n"
        "name = \"y\"\n");
    ConfigUI& window = open(true);
    for (const std::string path : {"deep.a.b.c.name", "deep.a.b.c.d.name"}) {
        SCOPED_TRACE(path);
        auto* entry = editor<QLineEdit>(path);
        ASSERT_NE(entry, nullptr);
        QLabel* caption = nullptr;
        // The caption is searched among the entry's direct siblings, since each nested group has a
        // label with the same text "name:".
        for (auto* label :
             entry->parentWidget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (label->text() == QStringLiteral("name:")) {
                caption = label;
            }
        }
        ASSERT_NE(caption, nullptr);
        const QWidget* content = find_part<QScrollArea>(window, "contentFrame")->widget();
        // contentsRect leaves out the label's margins, so this compares where the caption's text
        // area begins with the entry's left edge. Both are mapped to the page to be comparable.
        EXPECT_EQ(caption->mapTo(content, caption->contentsRect().topLeft()).x(),
                  entry->mapTo(content, QPoint()).x());
    }
}

TEST_F(WindowTest, AFailureInsideAHandlerIsReportedAndTheWindowGoesOn) {
    ConfigUI& window = open(true);
    // A plain file now takes the name of the backup directory, so listing the backups fails inside
    // the click's handler.
    std::ofstream(root_ / "config" / "old") << "a file where the backups would go";
    ::testing::internal::CaptureStderr();
    QTest::mouseClick(find_part<QPushButton>(window, QStringLiteral("backupsButton")),
                      Qt::LeftButton);
    // Ends the capture right after the failing click, so that what is checked comes from that
    // handler alone.
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("查看备份: "), std::string::npos) << errors;
    EXPECT_EQ(prompts_.titles(), std::vector<std::string>{"error:错误"});

    // A second click proves that the event loop and the other handlers still work: the save runs
    // and finds nothing to write.
    QTest::mouseClick(find_part<QPushButton>(window, QStringLiteral("saveButton")), Qt::LeftButton);
    EXPECT_EQ(status(), "无更改，无需保存");
}

// A category is no such control: a click gives it the focus, as in any list (the keyboard
// tests follow it).
TEST_F(WindowTest, ClickingAControlLeavesTheKeyboardFocusWhereItWas) {
    ConfigUI& window = open(true);
    window.show_category("bot");
    auto* menu = new ImportExportMenu(&window);
    struct Case {
        const char* name;
        QWidget* control;
    };
    const std::vector<Case> cases = {
        {"保存配置", find_part<QPushButton>(window, QStringLiteral("saveButton"))},
        {"关于", find_part<QPushButton>(window, QStringLiteral("aboutButton"))},
        {"自动保存", find_part<QCheckBox>(window, "autoSaveBox")},
        {"search", find_part<CategoryPanel>(window, "categoryPanel")->search_button()},
        {"dialog", find_part<QPushButton>(*menu, "importButton")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.control, nullptr);
        // Tab still reaches it.
        EXPECT_TRUE(c.control->focusPolicy() & Qt::TabFocus);
        // Keyboard focus goes only to a widget of the active window, so the control's own window
        // is shown and activated before the focus is set.
        c.control->window()->show();
        QApplication::setActiveWindow(c.control->window());
        // Every top-level window remembers its own focus widget, so the starting point must be in
        // the same window as the control. The cast gives both branches of the conditional a common
        // type.
        QWidget* before = c.control->window() == &window
                              ? static_cast<QWidget*>(editor<QLineEdit>("bot.nickname"))
                              : find_part<QPushButton>(*menu, "exportButton");
        before->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(before->hasFocus());
        // A press and release without a click's action: only where the focus goes counts.
        QTest::mousePress(c.control, Qt::LeftButton);
        EXPECT_FALSE(c.control->hasFocus());
        EXPECT_EQ(c.control->window()->focusWidget(), before);
        // Releasing outside the control cancels the click, so nothing is saved, no dialog opens
        // and the check box keeps its state for the next case.
        QTest::mouseRelease(c.control, Qt::LeftButton, {}, QPoint(-5, -5));  // outside
    }
    menu->close();
}

TEST_F(WindowTest, WithAutoSaveOnTheSaveButtonSavesWhatWasJustTyped) {
    ConfigUI& window = open(true);
    window.show_category("bot");
    QTest::mouseClick(find_part<QCheckBox>(window, "autoSaveBox"), Qt::LeftButton);
    ASSERT_TRUE(WindowSeam(window).files().auto_save());
    auto* nickname = editor<QLineEdit>("bot.nickname");
    nickname->setFocus();
    nickname->selectAll();
    // The click on the save button leaves the focus in the field, so no loss of focus hands over
    // the typed text. The save itself must pick it up, and it must report success and not that
    // there was nothing to save.
    QTest::keyClicks(nickname, QStringLiteral("abc"));
    QTest::mouseClick(find_part<QPushButton>(window, QStringLiteral("saveButton")), Qt::LeftButton);
    ASSERT_EQ(prompts_.titles(), std::vector<std::string>{"info:成功"});
    EXPECT_EQ(prompts_.asked[0].text, "配置已保存！");
    EXPECT_TRUE(nickname->hasFocus());
}

TEST_F(WindowTest, TabLeavesAMultiLineBoxForTheNextOrPreviousFieldAndCtrlTabTypesATab) {
    ConfigUI& window = open(true);
    window.show_category("extra");
    auto* box = editor<QPlainTextEdit>("extra.lines3");
    ASSERT_NE(box, nullptr);
    box->setFocus();
    box->moveCursor(QTextCursor::End);
    // With Ctrl the key is typed into the text as a tab. This also changes the field, which is
    // what brings in the revert button checked next.
    QTest::keyClick(box, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(WindowSeam(window).config_vars().find({"extra", "lines3"})->holder.text,
              "a\nb\nc\nd\t");

    // The box is changed now: its "还原" comes right after it, then the next field.
    QTest::keyClick(box, Qt::Key_Tab);
    QPushButton* revert =
        WindowSeam(window).mark_keeper().marks().revert_button({"extra", "lines3"});
    ASSERT_NE(revert, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), revert);
    QTest::keyClick(revert, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), editor("extra.lines6"));
    box->setFocus();
    // Shift+Tab arrives from a keyboard as Key_Backtab with the Shift modifier, so the test sends
    // that pair and not Key_Tab with Shift.
    QTest::keyClick(box, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), editor("extra.lines1"));
    // Still a single tab at the end: leaving the box in either direction must not type anything
    // into it.
    EXPECT_EQ(WindowSeam(window).config_vars().find({"extra", "lines3"})->holder.text,
              "a\nb\nc\nd\t");

    // A list's box is left the same way.
    show_as_text("extra.five");
    auto* list = editor<QPlainTextEdit>("extra.five");
    ASSERT_NE(list, nullptr);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Tab);
    // five is unchanged, so no revert button comes between; the next stop is the button that turns
    // the text back into rows. eight still stands as rows, so the Tab after that lands in a row's
    // editor and not in a text box.
    auto* back_to_rows = qobject_cast<QPushButton*>(QApplication::focusWidget());
    ASSERT_NE(back_to_rows, nullptr);
    EXPECT_EQ(back_to_rows->text(), QStringLiteral("逐项编辑"));
    QTest::keyClick(back_to_rows, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), editor("extra.eight[1]"));
}

}  // namespace
}  // namespace velmoro::ui::testing
