// Working from the keyboard: the toolbar's shortcuts, Esc in every dialog, the arrow keys in
// the category list and the window's Tab order, pressed as a user presses them and answered
// through the scripted prompts.

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "ui/category_panel.h"
#include "ui/common/buttons.h"
#include "ui/dialogs/about_dialog.h"
#include "ui/dialogs/search_dialog.h"
#include "ui/file_operations.h"
#include "ui_fixture.h"

namespace velmoro::ui::testing {
namespace {

// Drives the configuration window with synthesized key presses and clicks, then reads the result
// from the recorded prompts, the status line, the file on disk and the focus. The tests start from
// one small config, written during set-up and loaded when a test opens the window. Where a test
// loops over cases it opens a window per row, but the config file and the backups carry over from
// row to row. The text below is part of the expectations: the order of its tables gives the order
// of the category list, and the order of the bot keys gives the Tab order.
const std::string FIXTURE = R"([inner]
version = "1.0.0"

[bot]
nickname = "小助手"
alias_names = ["小助"]
qq = 123456

[message]
max_context_size = 15

[extra]
ratio = 0.5
)";

class KeyboardTest : public UiFixture {
  protected:
    // The base set-up runs first, then the file is written, so it is in place before a test calls
    // open().
    void SetUp() override {
        UiFixture::SetUp();
        write_config(FIXTURE);
    }

    /// The dialog the window has open, if any.
    template <typename Dialog>
    Dialog* open_dialog() const {
        // A closed dialog can still be a child of the window, so only a visible one counts. With
        // QDialog as the type this matches a dialog of any derived class.
        for (auto* dialog : window_->findChildren<Dialog*>()) {
            if (dialog->isVisible()) {
                return dialog;
            }
        }
        return nullptr;
    }

    [[nodiscard]] std::string nickname() const {
        return editor<QLineEdit>("bot.nickname")->text().toStdString();
    }
};

struct ShortcutCase {
    const char* name;
    QKeyCombination keys;
    bool edit_first;                 // the nickname edited before the keys
    std::vector<std::string> asked;  // the boxes that came up, "kind:title"
    // Empty means the status is not compared in the loop, as for the backup row, whose text varies
    // and is checked by prefix afterwards.
    std::string status;              // the status line afterwards
};

TEST_F(KeyboardTest, EachShortcutRunsItsButtonsAction) {
    // The order of the rows matters: the first one's save leaves the new nickname in the file,
    // which the later rows then open unedited. The backup row must stay last, because the checks
    // after the loop read the last prompt and the last status.
    const std::vector<ShortcutCase> cases = {
        {"Ctrl+S with an edit saves and says so",
         Qt::CTRL | Qt::Key_S,
         true,
         {"info:成功"},
         "配置已保存"},
        {"Ctrl+S without an edit", Qt::CTRL | Qt::Key_S, false, {}, "无更改，无需保存"},
        {"F5 reloads", Qt::Key_F5, false, {}, "配置已重新加载"},
        {"Ctrl+Shift+B backs up", Qt::CTRL | Qt::SHIFT | Qt::Key_B, false, {"info:成功"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigUI& window = open(true);
        // The recorder is shared by all rows; emptied here, it holds just the boxes that this
        // row's keys bring up.
        prompts_.asked.clear();
        if (c.edit_first) {
            editor<QLineEdit>("bot.nickname")->setText(QStringLiteral("新名字"));
        }
        QTest::keyClick(&window, c.keys.key(), c.keys.keyboardModifiers());
        EXPECT_EQ(prompts_.titles(), c.asked);
        if (!c.status.empty()) {
            EXPECT_EQ(status(), c.status);
        }
    }
    // The last row made a backup copy and said where.
    EXPECT_EQ(backups().size(), 2U);  // the save of the first row, and the manual one
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the path after it open.
    EXPECT_EQ(prompts_.asked.back().text.rfind("配置已备份到:\n", 0), 0U);
    EXPECT_EQ(status().rfind("手动备份已创建: bot_config_", 0), 0U);
}

TEST_F(KeyboardTest, CtrlSSavesTheTextStillBeingTypedInAField) {
    open(true);
    QLineEdit* entry = editor<QLineEdit>("bot.nickname");
    entry->setFocus();
    entry->selectAll();
    QTest::keyClicks(entry, QStringLiteral("abc"));
    // The key goes to the field while it still has the focus, so no focus change has ended the
    // edit: the save itself must take in the pending text.
    QTest::keyClick(entry, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(prompts_.titles(), std::vector<std::string>{"info:成功"});
    EXPECT_NE(read_config().find("nickname = \"abc\""), std::string::npos) << read_config();
    EXPECT_TRUE(entry->hasFocus());
}

TEST_F(KeyboardTest, CtrlFOpensTheSearchWithItsEntryReady) {
    ConfigUI& window = open(true);
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    // The key click has returned with the dialog still up, so the search must open without a
    // nested event loop; run through exec(), it would hold the test until it closed.
    auto* search = open_dialog<SearchDialog>();
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->isModal());
}

TEST_F(KeyboardTest, ToolTipsNameTheShortcuts) {
    ConfigUI& window = open();
    const std::vector<std::pair<QString, QString>> tips = {
        {QStringLiteral("saveButton"), QStringLiteral("保存配置 (Ctrl+S)")},
        {QStringLiteral("reloadButton"), QStringLiteral("重新加载 (F5)")},
        {QStringLiteral("backupButton"), QStringLiteral("手动备份 (Ctrl+Shift+B)")},
    };
    for (const auto& [button, tip] : tips) {
        SCOPED_TRACE(button.toStdString());
        ASSERT_NE(find_part<QPushButton>(window, button), nullptr);
        EXPECT_EQ(find_part<QPushButton>(window, button)->toolTip(), tip);
    }
    EXPECT_EQ(find_part<CategoryPanel>(window, "categoryPanel")->search_button()->toolTip(),
              QStringLiteral("搜索配置项 (Ctrl+F)"));
}

TEST_F(KeyboardTest, ShortcutsWaitWhileADialogIsOpen) {
    ConfigUI& window = open(true);
    window.show_about();
    auto* about = open_dialog<AboutDialog>();
    ASSERT_NE(about, nullptr);
    // Sent to the dialog, where a user's keys would go while it is open. A backup would leave two
    // traces, a message box and a copy on disk, and both are checked for.
    QTest::keyClick(about, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(prompts_.asked.empty());
    EXPECT_TRUE(backups().empty());
}

struct DialogCase {
    const char* name;
    // Must return with the dialog still showing, since the loop looks for it afterwards.
    std::function<void(ConfigUI&)> open;
};

TEST_F(KeyboardTest, EscClosesEveryDialog) {
    const std::vector<DialogCase> cases = {
        {"search", [](ConfigUI& w) { w.show_search_dialog(); }},
        {"backups",
         [](ConfigUI& w) {
             // Makes a copy first, so that the list of backups has an entry.
             WindowSeam(w).files().backup_config();
             WindowSeam(w).files().view_backups();
         }},
        {"import/export", [](ConfigUI& w) { WindowSeam(w).files().show_import_export_menu(); }},
        {"about", [](ConfigUI& w) { w.show_about(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigUI& window = open(true);
        c.open(window);
        QApplication::processEvents();
        // Closing may delete the dialog while events are processed. The guarded pointer then turns
        // null instead of dangling, and the check below accepts either a deleted or a hidden
        // dialog.
        QPointer<QDialog> dialog = open_dialog<QDialog>();
        ASSERT_NE(dialog, nullptr);
        // Wherever the focus sits in the dialog: the key goes to that widget first.
        QWidget* focused = dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog.data();
        QTest::keyClick(focused, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
    }
}

TEST_F(KeyboardTest, ArrowKeysMoveThroughTheCategoryList) {
    ConfigUI& window = open(true);
    const auto& buttons = find_part<CategoryPanel>(window, "categoryPanel")->buttons();
    // The fixture has four tables but three buttons: bot, message and extra, with none for
    // [inner].
    ASSERT_EQ(buttons.size(), 3U);
    buttons[0].second->setFocus(Qt::TabFocusReason);

    struct Step {
        Qt::Key key;
        const char* shown;
    };
    // Starting from bot, the list does not wrap: the third Down stays on extra, and Up after Home
    // stays on bot. Each step begins where the one before it ended.
    const std::vector<Step> steps = {
        {Qt::Key_Down, "message"}, {Qt::Key_Down, "extra"}, {Qt::Key_Down, "extra"},
        {Qt::Key_Up, "message"},   {Qt::Key_Home, "bot"},   {Qt::Key_Up, "bot"},
        {Qt::Key_End, "extra"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
        // The focus is looked up anew for each key, so a step that moved the page but not the
        // focus would send the next key to the wrong button.
        QTest::keyClick(QApplication::focusWidget(), step.key);
        ASSERT_TRUE(WindowSeam(window).active_category().has_value());
        EXPECT_EQ(*WindowSeam(window).active_category(), step.shown);
        const auto at = std::find_if(buttons.begin(), buttons.end(),
                                     [&](const auto& b) { return b.first == step.shown; });
        EXPECT_TRUE(at->second->hasFocus());
        EXPECT_TRUE(at->second->is_active());
    }
}

TEST_F(KeyboardTest, ArrowKeysInTheListStartFromTheCategoryShown) {
    ConfigUI& window = open(true);
    window.show_category("message");
    // The list's own scroll area holds the focus, as after tabbing into it.
    auto* list = find_part<CategoryPanel>(window, "categoryPanel")->findChild<QScrollArea*>();
    ASSERT_NE(list, nullptr);
    list->setFocusPolicy(Qt::StrongFocus);
    list->setFocus(Qt::TabFocusReason);
    // From message, the second of three, Down gives extra. Counting from the first button instead
    // would give message.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(WindowSeam(window).active_category(), std::optional<std::string>("extra"));
}

TEST_F(KeyboardTest, AClickedCategoryTakesTheFocusSoTheArrowKeysMoveAmongCategories) {
    ConfigUI& window = open(true);
    // Auto-save has to be on before the typing, so that leaving the field writes the file.
    QTest::mouseClick(find_part<QCheckBox>(window, "autoSaveBox"), Qt::LeftButton);
    ASSERT_TRUE(WindowSeam(window).files().auto_save());
    auto* nickname = editor<QLineEdit>("bot.nickname");
    nickname->setFocus();
    nickname->selectAll();
    QTest::keyClicks(nickname, QStringLiteral("abc"));

    FlatButton* message = find_part<CategoryPanel>(window, "categoryPanel")->buttons()[1].second;
    QTest::mouseClick(message, Qt::LeftButton);
    EXPECT_EQ(WindowSeam(window).active_category(), std::optional<std::string>("message"));
    EXPECT_TRUE(message->hasFocus());
    // The click left the field, as any click away does: auto-save wrote what was typed.
    EXPECT_EQ(status(), "已自动保存更改 (bot.nickname)");
    EXPECT_NE(read_config().find("nickname = \"abc\""), std::string::npos) << read_config();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(WindowSeam(window).active_category(), std::optional<std::string>("extra"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(WindowSeam(window).active_category(), std::optional<std::string>("message"));
    // Space presses the category in focus, nothing in the toolbar.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(WindowSeam(window).active_category(), std::optional<std::string>("message"));
    // Had the focus stayed on the check box clicked at the start, Space would have switched
    // auto-save off again.
    EXPECT_TRUE(WindowSeam(window).files().auto_save());
    // Saving by auto-save brings up no box, unlike Ctrl+S with an edit, which reports success in
    // one.
    EXPECT_TRUE(prompts_.asked.empty());
}

TEST_F(KeyboardTest, TabGoesFromTheCategoryThroughTheFieldsToTheToolbar) {
    ConfigUI& window = open(true);
    const auto& buttons = find_part<CategoryPanel>(window, "categoryPanel")->buttons();
    // The window starts in the category list, at the category shown.
    EXPECT_EQ(QApplication::focusWidget(), buttons[0].second);

    // Gives the focused widget a name the steps can compare. An empty description falls through to
    // the object name, then to the accessible name.
    const auto focused_name = [] {
        QWidget* focused = QApplication::focusWidget();
        if (focused == nullptr) {
            return std::string("nothing");
        }
        // Buttons come before the general case because a list's three buttons share one path as
        // their description. With the accessible name in front they differ, as in "添加
        // bot.alias_names"; by description alone all three would read "bot.alias_names".
        if (qobject_cast<QPushButton*>(focused) != nullptr &&
            !focused->accessibleDescription().isEmpty()) {
            return (focused->accessibleName() + u' ' + focused->accessibleDescription())
                .toStdString();
        }
        if (!focused->accessibleDescription().isEmpty()) {
            return focused->accessibleDescription().toStdString();
        }
        return focused->objectName().isEmpty() ? focused->accessibleName().toStdString()
                                               : focused->objectName().toStdString();
    };
    struct Step {
        // Backward steps use Key_Backtab with Shift, which is how Qt reports Shift+Tab.
        QKeyCombination keys;
        std::string focused;  // by dotted path, object name or accessible name
    };
    // One continuous walk: seven steps forward from the bot button to saveButton, the same seven
    // back, then down to message and on to the toolbar. The category list is a single Tab stop, as
    // Tab from bot goes to its first field and not to the message button. List rows count from 1,
    // so the only alias is [1].
    const std::vector<Step> steps = {
        {Qt::Key_Tab, "bot.nickname"},
        // A list's rows, then its buttons: "添加", "粘贴多项", "以文本编辑".
        {Qt::Key_Tab, "bot.alias_names[1]"},
        {Qt::Key_Tab, "添加 bot.alias_names"},
        {Qt::Key_Tab, "粘贴多项 bot.alias_names"},
        {Qt::Key_Tab, "以文本编辑 bot.alias_names"},
        {Qt::Key_Tab, "bot.qq"},
        {Qt::Key_Tab, "saveButton"},
        {Qt::SHIFT | Qt::Key_Backtab, "bot.qq"},
        {Qt::SHIFT | Qt::Key_Backtab, "以文本编辑 bot.alias_names"},
        {Qt::SHIFT | Qt::Key_Backtab, "粘贴多项 bot.alias_names"},
        {Qt::SHIFT | Qt::Key_Backtab, "添加 bot.alias_names"},
        {Qt::SHIFT | Qt::Key_Backtab, "bot.alias_names[1]"},
        {Qt::SHIFT | Qt::Key_Backtab, "bot.nickname"},
        {Qt::SHIFT | Qt::Key_Backtab, "bot (机器人设置)"},
        // Down shows the next category; its fields follow it in the order, then the toolbar.
        {Qt::Key_Down, "message (消息设置)"},
        {Qt::Key_Tab, "message.max_context_size"},
        {Qt::Key_Tab, "saveButton"},
        {Qt::Key_Tab, "autoSaveBox"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(QKeySequence(step.keys).toString().toStdString() + " to " + step.focused);
        QTest::keyClick(QApplication::focusWidget(), step.keys.key(),
                        step.keys.keyboardModifiers());
        EXPECT_EQ(focused_name(), step.focused);
    }
    // The walk ends on the auto-save box; reaching it by Tab must not switch it on.
    EXPECT_FALSE(WindowSeam(window).files().auto_save());
}

}  // namespace
}  // namespace velmoro::ui::testing
