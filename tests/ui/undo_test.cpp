// Undo and redo through the window: typed text, toggles, list texts and "还原" steps going back
// and forth across fields and categories with the real keys, auto-save between steps, and a
// reload that clears the history.

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QTableView>
#include <QTest>
#include <map>
#include <variant>

#include "document/text_forms.h"
#include "editing/editing_session.h"
#include "ui/category_pages.h"
#include "ui/dialogs/backup_browser.h"
#include "ui/fields/mark_keeper.h"
#include "ui/file_operations.h"
#include "ui/undo_steps.h"
#include "ui_fixture.h"

namespace velmoro::ui::testing {
namespace {

using document::Path;

const std::string FIXTURE = R"([bot]
qq = 123456
nickname = "小助手"
alias_names = ["小助", "助手"]
enable = false
prompt = "You are a helpful assistant in a group chat; answer briefly and kindly, and never make things up."

[message]
max_context_size = 15
)";

Path path_of(const std::string& dotted) {
    const auto dot = dotted.find('.');
    return {dotted.substr(0, dot), dotted.substr(dot + 1)};
}

// The user's actions, each as the keyboard or the mouse gives it.
struct Type {  // focus the field, select all, type `text`; the focus stays there
    std::string path;
    std::string text;
};
struct Toggle {  // click the box
    std::string path;
};
struct Undo {};   // Ctrl+Z
struct Redo {};   // Ctrl+Y
struct RedoZ {};  // Ctrl+Shift+Z
struct Revert {   // the field's "还原"
    std::string path;
};
struct RevertCategory {  // the category's "还原"
    std::string category;
};
struct Reload {};
using Action = std::variant<Type, Toggle, Undo, Redo, RedoZ, Revert, RevertCategory, Reload>;

struct Case {
    std::string name;
    bool auto_save;
    std::vector<Action> actions;
    /// The value each field must then hold ("true"/"false" for a box); with auto-save, the tree
    /// must hold it too.
    std::map<std::string, std::string> expected;
    std::string status;  // the status line afterwards, when not empty
};

std::ostream& operator<<(std::ostream& out, const Case& row) {
    return out << row.name;
}

class UndoTest : public UiFixture, public ::testing::WithParamInterface<Case> {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        write_config(FIXTURE);
    }

    void show(const std::string& path) const {
        const std::string category = path_of(path).front();
        if (WindowSeam(*window_).active_category() != category) {
            window_->show_category(category);
        }
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers) const {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target != nullptr ? target : window_.get(), key, modifiers);
        QApplication::processEvents();
    }

    void run(const Action& action) {
        if (const auto* type = std::get_if<Type>(&action)) {
            show(type->path);
            (void)scrolled_to(type->path);  // its row is made as it comes into view
            show_as_text(type->path);
            QWidget* widget = editor(type->path);
            ASSERT_NE(widget, nullptr) << type->path;
            widget->setFocus();
            QApplication::processEvents();
            QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(widget, QString::fromStdString(type->text));
        } else if (const auto* toggle = std::get_if<Toggle>(&action)) {
            show(toggle->path);
            auto* box = editor<QCheckBox>(toggle->path);
            ASSERT_NE(box, nullptr) << toggle->path;
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        } else if (std::holds_alternative<Undo>(action)) {
            press(Qt::Key_Z, Qt::ControlModifier);
        } else if (std::holds_alternative<Redo>(action)) {
            press(Qt::Key_Y, Qt::ControlModifier);
        } else if (std::holds_alternative<RedoZ>(action)) {
            press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        } else if (const auto* revert = std::get_if<Revert>(&action)) {
            show(revert->path);
            WindowSeam(*window_).mark_keeper().revert(path_of(revert->path));
        } else if (const auto* category = std::get_if<RevertCategory>(&action)) {
            WindowSeam(*window_).mark_keeper().revert_category(category->category);
        } else if (std::holds_alternative<Reload>(action)) {
            prompts_.answers.push_back(Answer::Yes);  // save what the focused field holds
            WindowSeam(*window_).files().reload_config();
        }
        QApplication::processEvents();
    }

    [[nodiscard]] std::string field_value(const std::string& path) const {
        const editing::FieldEntry* field = WindowSeam(*window_).config_vars().find(path_of(path));
        if (field == nullptr) {
            return "<no field>";
        }
        if (field->kind == editing::FieldKind::Bool) {
            return field->holder.checked ? "true" : "false";
        }
        return field->holder.text;
    }

    /// What the editor shows, when its category is shown; else the field's value.
    [[nodiscard]] std::string shown_value(const std::string& path) const {
        if (WindowSeam(*window_).active_category() != path_of(path).front()) {
            return field_value(path);
        }
        show_as_text(path);
        QWidget* widget = editor(path);
        if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            return line->text().toStdString();
        }
        if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) {
            return box->toPlainText().toStdString();
        }
        if (auto* check = qobject_cast<QCheckBox*>(widget)) {
            return check->isChecked() ? "true" : "false";
        }
        return "<no editor>";
    }

    [[nodiscard]] std::string tree_value(const std::string& path) const {
        const document::ConfigValue* value =
            document::find_path(WindowSeam(*window_).config_data(), path_of(path));
        if (value == nullptr) {
            return "<missing>";
        }
        if (value->is_bool()) {
            return value->as_bool() ? "true" : "false";
        }
        return value->is_list() ? document::list_text(*value) : document::display_text(*value);
    }
};

TEST_P(UndoTest, StepsGoBackAndForth) {
    const Case& row = GetParam();
    ConfigUI& window = open(true);
    find_part<QCheckBox>(window, "autoSaveBox")->setChecked(row.auto_save);
    for (const auto& action : row.actions) {
        run(action);
    }
    for (const auto& [path, value] : row.expected) {
        EXPECT_EQ(field_value(path), value) << path;
        EXPECT_EQ(shown_value(path), value) << path;
        if (row.auto_save) {
            EXPECT_EQ(tree_value(path), value) << path;
        }
    }
    if (!row.status.empty()) {
        EXPECT_EQ(status(), row.status);
    }
}

const std::string LIST = "[\n  \"小助\",\n  \"助手\"\n]";

INSTANTIATE_TEST_SUITE_P(
    Sequences, UndoTest,
    ::testing::Values(
        // Type in two fields, Ctrl+Z twice: both are back; Ctrl+Y once brings the first.
        Case{"TwoFieldsUndoneThenOneRedone",
             false,
             {Type{"bot.nickname", "abc"}, Type{"bot.qq", "42"}, Undo{}, Undo{}, Redo{}},
             {{"bot.nickname", "abc"}, {"bot.qq", "123456"}},
             "已重做: bot.nickname"},
        // The typing of the focused field is one step, undone at once.
        Case{"FocusedTypingIsOneStep",
             false,
             {Type{"bot.nickname", "abc"}, Undo{}},
             {{"bot.nickname", "小助手"}},
             "已撤销: bot.nickname"},
        Case{"AcrossCategories",
             false,
             {Type{"bot.qq", "1"}, Type{"message.max_context_size", "2"}, Undo{}, Undo{}, RedoZ{}},
             {{"bot.qq", "1"}, {"message.max_context_size", "15"}},
             "已重做: bot.qq"},
        Case{"ToggleListAndLongText",
             false,
             {Toggle{"bot.enable"}, Type{"bot.alias_names", R"(["a"])"},
              Type{"bot.prompt", "short"}, Undo{}, Undo{}, Undo{}},
             {{"bot.enable", "false"},
              {"bot.alias_names", LIST},
              {"bot.prompt",
               "You are a helpful assistant in a group chat; answer briefly and kindly, and "
               "never make things up."}},
             ""},
        Case{"NewEditDropsTheRedo",
             false,
             {Type{"bot.nickname", "abc"}, Undo{}, Type{"bot.qq", "7"}, Redo{}},
             {{"bot.nickname", "小助手"}, {"bot.qq", "7"}},
             ""},
        Case{"RevertUndone",
             false,
             {Type{"bot.nickname", "abc"}, Revert{"bot.nickname"}, Undo{}},
             {{"bot.nickname", "abc"}},
             ""},
        Case{"CategoryRevertUndoneAsOneStep",
             false,
             {Type{"bot.nickname", "abc"}, Toggle{"bot.enable"}, RevertCategory{"bot"}, Undo{}},
             {{"bot.nickname", "abc"}, {"bot.enable", "true"}},
             ""},
        Case{"AutoSaveBetweenSteps",
             true,
             {Type{"bot.nickname", "abc"}, Type{"bot.qq", "42"}, Toggle{"bot.enable"}, Undo{},
              Undo{}},
             {{"bot.nickname", "abc"}, {"bot.qq", "123456"}, {"bot.enable", "false"}},
             "已撤销: bot.qq"},
        Case{"AutoSavedRedo",
             true,
             {Type{"message.max_context_size", "9"}, Type{"bot.nickname", "x"}, Undo{}, Undo{},
              Redo{}},
             {{"message.max_context_size", "9"}, {"bot.nickname", "小助手"}},
             "已重做: message.max_context_size"},
        Case{"ReloadClearsTheHistory",
             true,
             {Type{"bot.nickname", "abc"}, Type{"bot.qq", "42"}, Reload{}, Undo{}},
             {{"bot.nickname", "abc"}, {"bot.qq", "42"}},
             "没有可撤销的操作"},
        // Nothing left to redo is said, not passed over in silence.
        Case{"NothingToRedoSaysSo",
             false,
             {Type{"bot.nickname", "abc"}, Undo{}, Redo{}, Redo{}},
             {{"bot.nickname", "abc"}},
             "没有可重做的操作"}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// A field's own finer undo covers the current visit only: what an earlier visit typed is a step
// of the history, and undoing it in the field as well would take it back twice.
TEST_F(UndoTest, FieldsOwnUndoStartsWithEachVisit) {
    open(true);
    run(Type{"bot.nickname", "abc"});
    auto* nickname = editor<QLineEdit>("bot.nickname");
    ASSERT_NE(nickname, nullptr);
    EXPECT_TRUE(nickname->isUndoAvailable());
    run(Type{"bot.prompt", "p"});
    auto* prompt = editor<QPlainTextEdit>("bot.prompt");
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->document()->isUndoAvailable());
    nickname->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(nickname->isUndoAvailable());
    EXPECT_EQ(nickname->text().toStdString(), "abc");
    prompt->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(prompt->document()->isUndoAvailable());
    EXPECT_EQ(prompt->toPlainText().toStdString(), "p");
}

// A step whose field lies far down another category: the category is shown, the field
// scrolled into view and focused.
TEST_F(UndoTest, UndoBringsTheFieldIntoView) {
    std::string text = "[bot]\n";
    for (int i = 0; i < 60; ++i) {
        text += "filler_" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    }
    text += "far = \"远\"\n\n[message]\nmax_context_size = 15\n";
    write_config(text);
    ConfigUI& window = open(true);
    window.resize(900, 500);
    QApplication::processEvents();
    run(Type{"bot.far", "x"});
    run(Type{"message.max_context_size", "1"});
    run(Undo{});
    run(Undo{});
    EXPECT_EQ(WindowSeam(window).active_category(), std::optional<std::string>("bot"));
    QWidget* field = editor("bot.far");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->hasFocus());
    QWidget* viewport = find_part<QScrollArea>(window, "contentFrame")->viewport();
    EXPECT_TRUE(
        viewport->rect().contains(QRect(field->mapTo(viewport, QPoint(0, 0)), field->size())));
    EXPECT_EQ(field_value("bot.far"), "远");
}

// "恢复此项": the backup's value comes in as an edit (marked, undoable, auto-saved), other
// settings stay, and a setting the current file lacks says why it cannot come back.
TEST_F(UndoTest, BackupValueTakenInAndUndone) {
    const fs::path old_dir = root_ / "config" / "old";
    fs::create_directories(old_dir);
    std::ofstream(old_dir / "bot_config_20250101_000000.toml.bak")
        << "[bot]\nqq = 1\nnickname = \"旧的\"\nenable = true\nextra = 1\n";
    ConfigUI& window = open(true);
    find_part<QCheckBox>(window, "autoSaveBox")->setChecked(true);
    window.show_category("message");
    WindowSeam(window).files().view_backups();
    auto* browser = window.findChild<BackupBrowser*>();
    ASSERT_NE(browser, nullptr);
    browser->view()->selectRow(0);
    QAbstractItemModel* items = browser->items()->model();
    // The row of a setting now: the rows follow the file, which auto-save changes.
    const auto row_of = [items](const std::string& path) {
        for (int row = 0; row < items->rowCount(); ++row) {
            const std::string line = items->index(row, 0).data().toString().toStdString();
            if (line.substr(0, line.find(':')) == path) {
                return row;
            }
        }
        return -1;
    };
    ASSERT_GE(row_of("bot.nickname"), 0);
    EXPECT_EQ(items->index(row_of("bot.nickname"), 1).data().toString(),
              QStringLiteral("恢复此项"));
    ASSERT_GE(row_of("bot.extra"), 0);
    EXPECT_EQ(items->index(row_of("bot.extra"), 1).data().toString().toStdString(),
              "当前配置中没有此项，无法单独恢复");

    browser->restore_item(row_of("bot.extra"));  // refused: nothing changes
    browser->restore_item(row_of("bot.nickname"));
    browser->restore_item(row_of("bot.enable"));
    EXPECT_EQ(field_value("bot.nickname"), "旧的");
    EXPECT_EQ(field_value("bot.enable"), "true");
    EXPECT_EQ(tree_value("bot.nickname"), "旧的");
    EXPECT_EQ(tree_value("bot.qq"), "123456");
    EXPECT_EQ(tree_value("bot.extra"), "<missing>");
    EXPECT_EQ(status(), "已恢复此项: bot.enable");
    // With the file saved, the panel no longer lists what was brought back.
    EXPECT_EQ(row_of("bot.nickname"), -1);
    EXPECT_GE(row_of("bot.qq"), 0);

    browser->close();
    QApplication::processEvents();
    WindowSeam(window).undo_steps().undo();
    WindowSeam(window).undo_steps().undo();
    EXPECT_EQ(field_value("bot.nickname"), "小助手");
    EXPECT_EQ(field_value("bot.enable"), "false");
    EXPECT_EQ(tree_value("bot.nickname"), "小助手");
    EXPECT_EQ(status(), "已撤销: bot.nickname");
}

}  // namespace
}  // namespace velmoro::ui::testing

namespace velmoro::ui::testing {
namespace {

// "恢复此项", undo and redo change a setting of a category whose page was never built (or was
// dropped) before anything is shown: the page comes afterwards, when the field is brought into
// view, and shows the value with its mark.
TEST_F(UndoTest, ValuesLandBeforeTheirPageIsBuilt) {
    const fs::path old_dir = root_ / "config" / "old";
    fs::create_directories(old_dir);
    std::string backup = FIXTURE;
    backup.replace(backup.find("max_context_size = 15"), 21, "max_context_size = 30");
    std::ofstream(old_dir / "bot_config_20250101_000000.toml.bak") << backup;
    ConfigUI& window = open(true);
    const WindowSeam seam(window);
    ASSERT_EQ(seam.active_category(), std::optional<std::string>("bot"));
    ASSERT_EQ(seam.pages().pages().size(), 1U);  // message was never shown

    // How many pages there were when the session's field changed.
    std::vector<std::size_t> pages_when_changed;
    QObject::connect(&seam.session(), &editing::EditingSession::field_content_changed, &window,
                     [&](const Path& path, bool) {
                         EXPECT_EQ(path, path_of("message.max_context_size"));
                         pages_when_changed.push_back(seam.pages().pages().size());
                     });
    const auto shows = [&](const std::string& text, bool marked) {
        EXPECT_EQ(seam.active_category(), std::optional<std::string>("message"));
        EXPECT_EQ(seam.pages().pages().size(), 2U);
        auto* field = editor<QLineEdit>("message.max_context_size");
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text().toStdString(), text);
        EXPECT_EQ(seam.mark_keeper().marks().is_changed(path_of("message.max_context_size")),
                  marked);
    };
    // Back to bot, with message's page dropped as the bound on waiting pages drops it.
    const auto leave = [&] {
        window.show_category("bot");
        seam.pages().drop_all();
        window.show_category("bot");
        ASSERT_EQ(seam.pages().pages().size(), 1U);
    };

    seam.files().view_backups();
    auto* browser = window.findChild<BackupBrowser*>();
    ASSERT_NE(browser, nullptr);
    browser->view()->selectRow(0);
    browser->restore_item(0);
    browser->close();
    QApplication::processEvents();
    EXPECT_EQ(field_value("message.max_context_size"), "30");
    shows("30", true);

    leave();
    seam.undo_steps().undo();
    EXPECT_EQ(field_value("message.max_context_size"), "15");
    shows("15", false);

    leave();
    seam.undo_steps().redo();
    EXPECT_EQ(field_value("message.max_context_size"), "30");
    shows("30", true);

    EXPECT_EQ(pages_when_changed, (std::vector<std::size_t>{1, 1, 1}));
}

}  // namespace
}  // namespace velmoro::ui::testing
