// The backup browser on real backup files: the rows it shows and what each click on them does.

#include <unistd.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "store/backup_list.h"
#include "support/backup_names.h"
#include "support/scratch_directory.h"
#include "ui/dialogs/backup_browser.h"
#include "ui/file_operations.h"
#include "ui_fixture.h"

namespace velmoro::ui::testing {
namespace {

namespace fs = std::filesystem;

/// The file time of a local wall-clock time, so that the expected text is written out in full
/// rather than formatted the way the browser formats it.
fs::file_time_type local_time(int year, int month, int day, int hour, int minute, int second) {
    // The digits are read in the machine's own time zone and then moved to the file clock, the
    // type `fs::last_write_time` takes. A browser that shows local time gives the same digits back
    // in whichever zone the test runs.
    return std::chrono::file_clock::from_sys(
        velmoro::test_support::local_time_point(year, month, day, hour, minute, second));
}

// What one row is expected to show, kept as finished strings. In `ROWS` the stamp in each name and
// the time agree, and `SetUp` gives the file that same modification time: `20250102_030405_1` goes
// with 03:04:05, the trailing `_1` being a sequence number and no part of the time.
struct Row {
    std::string name;
    std::string time;
};

// Newest first, as the browser must show them; written to disk in another order.
const std::vector<Row> ROWS = {
    {"bot_config_20250102_030405_1.toml.bak", "2025-01-02 03:04:05"},
    {"bot_config_20241231_235959.toml.bak", "2024-12-31 23:59:59"},
    {"bot_config_20240709_080910.toml.bak", "2024-07-09 08:09:10"},
};

/// What a widget receives from a real double click: press, release, press, double click,
/// release. QTest's own double click sends only the third of these.
void double_click(QWidget* widget, QPoint at) {
    // This first complete click matters over the restore button: the button gets an ordinary click
    // before the double click arrives. Only with both can a test notice a gesture that restores
    // twice.
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

// Runs the browser alone, without the editor. The comparison callback and the restore signal both
// end in recorders, so a test reads `compared_` and `restored_` to learn what the browser asked
// for, and no file is replaced.
class BackupBrowserTest : public ::testing::Test {
  protected:
    // The files have to be on disk before `list_backups` reads the directory. They are written in
    // the order 2, 0, 1 of `ROWS`, so creation order cannot pass for the sorted order.
    void SetUp() override {
        dir_ = scratch_.path();
        put(ROWS[2].name, local_time(2024, 7, 9, 8, 9, 10));
        put(ROWS[0].name, local_time(2025, 1, 2, 3, 4, 5));
        // A decoy that is newer than every backup but ends in `.toml` rather than `.toml.bak`. If
        // it were listed it would make a fourth row, and the row count checked in the first test
        // would be wrong.
        put("bot_config_export_20250103_000000.toml", local_time(2025, 1, 3, 0, 0, 0));
        put(ROWS[1].name, local_time(2024, 12, 31, 23, 59, 59));

        // The callback's return value is the text the panel shows. Putting the file name in it
        // lets a test tell which backup was compared, while `compared_` tells how often and in
        // what order.
        browser_ = new BackupBrowser(store::list_backups(dir_), [this](const fs::path& path) {
            compared_.push_back(path);
            return QStringLiteral("比较 %1").arg(QString::fromStdString(path.filename().string()));
        });
        // The browser is also the connection's context object, so the connection ends with it and
        // the lambda is not called for a browser that is gone.
        QObject::connect(browser_, &BackupBrowser::restore_requested, browser_,
                         [this](const fs::path& path) { restored_.push_back(path); });
        // Closing now destroys the browser as well as hiding it, which is why the fixture holds it
        // in a `QPointer` and not in a plain pointer.
        browser_->setAttribute(Qt::WA_DeleteOnClose);
        browser_->show();
        // Key presses and focus checks depend on the window being active. The events are then
        // processed so that the view is laid out before `cell` asks it for rectangles.
        QApplication::setActiveWindow(browser_);
        QApplication::processEvents();
    }

    // When the close button has already led to the browser's deletion, the `QPointer` is null and
    // this deletes nothing. Otherwise the browser goes here, before the lists its callbacks write
    // to and before the scratch directory.
    void TearDown() override { delete browser_.data(); }

    void put(const std::string& name, fs::file_time_type modified) const {
        // The stream is a temporary, flushed and closed at the end of this statement. That has to
        // come before the next line, since a later write would replace the modification time set
        // there.
        std::ofstream(dir_ / name) << "[inner]\nversion = \"1.0.0\"\n";
        fs::last_write_time(dir_ / name, modified);
    }

    [[nodiscard]] QTableView* view() const { return browser_->view(); }

    [[nodiscard]] QString text(int row, int column, int role = Qt::DisplayRole) const {
        return view()->model()->index(row, column).data(role).toString();
    }

    // The rectangle is in the viewport's coordinates, so mouse events aimed with it have to be
    // sent to `view()->viewport()` and not to the view itself.
    [[nodiscard]] QRect cell(int row, int column) const {
        return view()->visualRect(view()->model()->index(row, column));
    }

    /// Lets the restores that the clicks queued run.
    [[nodiscard]] std::vector<fs::path> restored_after_events() {
        QApplication::processEvents();
        // Handing the list over also empties it, so each call reports only the restores since the
        // one before. The tests that loop over several gestures in one browser rely on this.
        return std::exchange(restored_, {});
    }

    // Declared first and so destroyed last of the members; the directory and the backups in it
    // outlive everything else in the fixture.
    velmoro::test_support::ScratchDirectory scratch_{"velmoro-browser"};
    fs::path dir_;
    QPointer<BackupBrowser> browser_;
    std::vector<fs::path> restored_;
    std::vector<fs::path> compared_;
};

TEST_F(BackupBrowserTest, ShowsEveryBackupNewestFirstWithItsLocalTime) {
    EXPECT_EQ(browser_->windowTitle(), QStringLiteral("备份文件"));
    EXPECT_EQ(browser_->heading()->text(), QStringLiteral("备份文件列表 (双击可恢复)"));
    EXPECT_TRUE(browser_->heading()->font().bold());
    EXPECT_EQ(browser_->heading()->font().pixelSize(), 14);
    EXPECT_EQ(view()->accessibleName(), browser_->heading()->text());

    // Fatal on a mismatch, because the loop below indexes the model and `ROWS` with the same row
    // number.
    ASSERT_EQ(view()->model()->rowCount(), static_cast<int>(ROWS.size()));
    for (int row = 0; row < static_cast<int>(ROWS.size()); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(text(row, BackupBrowser::TIME_COLUMN).toStdString(), ROWS[row].time);
        EXPECT_EQ(text(row, BackupBrowser::NAME_COLUMN).toStdString(), ROWS[row].name);
        EXPECT_EQ(text(row, BackupBrowser::BUTTON_COLUMN), QStringLiteral("恢复"));
        EXPECT_EQ(text(row, BackupBrowser::BUTTON_COLUMN, Qt::AccessibleTextRole),
                  QStringLiteral("恢复"));
        EXPECT_EQ(view()->rowHeight(row), 40);
    }
    const QFont time_font =
        view()->model()->index(0, BackupBrowser::TIME_COLUMN).data(Qt::FontRole).value<QFont>();
    EXPECT_TRUE(time_font.bold());
    EXPECT_EQ(time_font.pixelSize(), 12);
    EXPECT_EQ(view()->columnWidth(BackupBrowser::TIME_COLUMN), 220);
}

// All cases share one browser, so a case also shows that the gestures before it left the list
// usable.
TEST_F(BackupBrowserTest, TheButtonAndADoubleClickOutsideTheTimeRestoreThatRow) {
    enum class Gesture { Click, DoubleClick };
    struct Case {
        const char* what;
        Gesture gesture;
        int row;
        int column;
        QPoint offset;  // from the centre of the cell
        // The index into `ROWS` of the one backup that must be restored, or empty when the gesture
        // must restore nothing.
        std::optional<int> restored_row;
    };
    const int button = BackupBrowser::BUTTON_COLUMN;
    const int name = BackupBrowser::NAME_COLUMN;
    const int time = BackupBrowser::TIME_COLUMN;
    // The offset of -45 lands 45 pixels left of the centre, inside the button's cell but beside
    // the button. There a single click does nothing, while a double click counts as one on the row
    // and restores row 0.
    const std::vector<Case> cases = {
        {"click on 恢复", Gesture::Click, 1, button, {}, 1},
        {"click on 恢复 of the last row", Gesture::Click, 2, button, {}, 2},
        {"click on the button cell's margin", Gesture::Click, 0, button, {-45, 0}, std::nullopt},
        {"double click on the file name", Gesture::DoubleClick, 2, name, {}, 2},
        {"double click beside the button", Gesture::DoubleClick, 0, button, {-45, 0}, 0},
        {"double click on 恢复 restores once", Gesture::DoubleClick, 1, button, {}, 1},
        {"click on the file name", Gesture::Click, 0, name, {}, std::nullopt},
        {"double click on the time", Gesture::DoubleClick, 1, time, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint at = cell(c.row, c.column).center() + c.offset;
        if (c.gesture == Gesture::Click) {
            QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, at);
        } else {
            double_click(view()->viewport(), at);
        }
        const std::vector<fs::path> restored = restored_after_events();
        if (c.restored_row) {
            // Exactly one, not at least one: a double click on the button delivers a plain click
            // and a double click, and the two together may ask for a single restore. Being fatal,
            // it also guards the index on the next line.
            ASSERT_EQ(restored.size(), 1u);
            EXPECT_EQ(restored[0], dir_ / ROWS[*c.restored_row].name);
        } else {
            EXPECT_TRUE(restored.empty());
        }
        EXPECT_TRUE(browser_->isVisible()) << "the browser stays open after a restore";
    }
}

TEST_F(BackupBrowserTest, ReturnRestoresTheCurrentRow) {
    view()->setFocus();
    // The current cell is in the name column, so this covers Return acting on the row as a whole.
    // Pressing the button cell from the keyboard has a test of its own.
    view()->setCurrentIndex(view()->model()->index(1, BackupBrowser::NAME_COLUMN));
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_EQ(restored_after_events(), std::vector<fs::path>{dir_ / ROWS[1].name});
    EXPECT_TRUE(browser_->isVisible());
}

TEST_F(BackupBrowserTest, CloseButtonClosesTheBrowser) {
    QPushButton* close = browser_->close_button();
    EXPECT_EQ(close->text(), QStringLiteral("关闭"));
    EXPECT_EQ(close->width(), 100);
    QTest::mouseClick(close, Qt::LeftButton);
    QApplication::processEvents();
    // The deletion that follows the close may or may not have run by now, so a null pointer and a
    // hidden browser both count as closed.
    EXPECT_TRUE(browser_.isNull() || !browser_->isVisible());
    EXPECT_TRUE(restored_after_events().empty());
}

TEST_F(BackupBrowserTest, ThePanelComparesTheSelectedBackupAndAgainAfterARestore) {
    QPlainTextEdit* panel = browser_->comparison();
    EXPECT_EQ(panel->toPlainText(), QString()) << "nothing selected, nothing compared";
    EXPECT_FALSE(panel->placeholderText().isEmpty());
    EXPECT_TRUE(panel->isReadOnly());

    // A single click on a name selects the row without restoring it. The panel is read straight
    // afterwards with no events processed in between, so the comparison has to happen within the
    // click.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {},
                      cell(1, BackupBrowser::NAME_COLUMN).center());
    EXPECT_EQ(panel->toPlainText().toStdString(), "比较 " + ROWS[1].name);
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_Down);
    EXPECT_EQ(panel->toPlainText().toStdString(), "比较 " + ROWS[2].name);
    // Two selections, two comparisons, in that order. A click or an arrow key that compared the
    // same backup twice would make this list longer.
    EXPECT_EQ(compared_, (std::vector<fs::path>{dir_ / ROWS[1].name, dir_ / ROWS[2].name}));

    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_EQ(restored_after_events(), std::vector<fs::path>{dir_ / ROWS[2].name});
    // The recorder restores nothing, so the third comparison comes from the browser itself, which
    // compares the selected backup again after asking for a restore.
    EXPECT_EQ(compared_.size(), 3u) << "the restore replaced the file the panel compared with";
}

/// The accessible interface a screen reader meets for `view`'s cell.
QAccessibleInterface* accessible_cell(QTableView* view, int row, int column) {
    // Children are numbered row by row over the data cells alone, with no places for headers. With
    // four columns, row 2 and column 1 give child 2 * 4 + 1 = 9. The result is null when the view
    // has no accessible interface.
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
    return table == nullptr ? nullptr : table->child(row * view->model()->columnCount() + column);
}

TEST_F(BackupBrowserTest, AScreenReaderMeetsEachRestoreAsAButtonNamingItsBackup) {
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    EXPECT_EQ(table->text(QAccessible::Name), QStringLiteral("备份文件列表 (双击可恢复)"));
    // Three backups by four columns, one column more than the named ones these tests use.
    EXPECT_EQ(table->childCount(), 3 * 4);
    for (int row = 0; row < static_cast<int>(ROWS.size()); ++row) {
        SCOPED_TRACE(row);
        QAccessibleInterface* button = accessible_cell(view(), row, BackupBrowser::BUTTON_COLUMN);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->role(), QAccessible::Button);
        EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("恢复"));
        EXPECT_EQ(button->text(QAccessible::Description).toStdString(), ROWS[row].name);
        EXPECT_EQ(button->parent(), table);
        // `indexOfChild` has to undo the numbering that `accessible_cell` uses, or a screen reader
        // would lose its place when going from a cell back to the table.
        EXPECT_EQ(table->indexOfChild(button), row * 4 + BackupBrowser::BUTTON_COLUMN);
        ASSERT_NE(button->actionInterface(), nullptr);
        EXPECT_EQ(button->actionInterface()->actionNames(),
                  QStringList{QAccessibleActionInterface::pressAction()});

        QAccessibleInterface* time = accessible_cell(view(), row, BackupBrowser::TIME_COLUMN);
        EXPECT_EQ(time->role(), QAccessible::Cell);
        EXPECT_EQ(time->text(QAccessible::Name).toStdString(), ROWS[row].time);
        // Only the button cell offers an action; a time cell that had one would be announced as
        // something to press.
        EXPECT_EQ(time->actionInterface(), nullptr);
    }
    // The press action restores what the description names.
    accessible_cell(view(), 2, BackupBrowser::BUTTON_COLUMN)
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(restored_after_events(), std::vector<fs::path>{dir_ / ROWS[2].name});

    // The cell with the keyboard focus is the table's focus child.
    view()->setFocus();
    view()->setCurrentIndex(view()->model()->index(1, BackupBrowser::BUTTON_COLUMN));
    // A focus child needs both the keyboard focus in the view and a current cell, which the two
    // lines above provide. It is checked before it is dereferenced below.
    ASSERT_NE(table->focusChild(), nullptr);
    EXPECT_EQ(table->focusChild()->text(QAccessible::Description).toStdString(), ROWS[1].name);
    EXPECT_TRUE(table->focusChild()->state().focused);
}

TEST_F(BackupBrowserTest, TheArrowKeysReachAButtonCellAndSpaceOrEnterPressesIt) {
    for (const Qt::Key press : {Qt::Key_Space, Qt::Key_Enter}) {
        SCOPED_TRACE(press == Qt::Key_Space ? "Space" : "Enter");
        view()->setFocus();
        view()->setCurrentIndex(view()->model()->index(0, BackupBrowser::TIME_COLUMN));
        QTest::keyClick(view(), Qt::Key_Down);
        // Down has moved from row 0 to row 1. Pressing Right `BUTTON_COLUMN` times ends on the
        // button only when the walk starts in column 0, so this relies on the time being the
        // leftmost column.
        for (int column = 0; column < BackupBrowser::BUTTON_COLUMN; ++column) {
            QTest::keyClick(view(), Qt::Key_Right);
        }
        ASSERT_EQ(view()->currentIndex(), view()->model()->index(1, BackupBrowser::BUTTON_COLUMN));
        QTest::keyClick(view(), press);
        EXPECT_EQ(restored_after_events(), std::vector<fs::path>{dir_ / ROWS[1].name});
    }
    // Space elsewhere in the row is no press.
    view()->setCurrentIndex(view()->model()->index(2, BackupBrowser::NAME_COLUMN));
    // The same key on the name cell of row 2, to show that Space belongs to the button cell,
    // unlike Return, which works from the name column too.
    QTest::keyClick(view(), Qt::Key_Space);
    EXPECT_TRUE(restored_after_events().empty());
}

TEST_F(BackupBrowserTest, TabReachesEveryPartAndLeavesTheListAtOnce) {
    view()->selectRow(0);  // the copy's own buttons are enabled with a selection
    view()->setFocus();
    QApplication::processEvents();
    std::vector<QWidget*> order;
    // Follows Tab until the focus is back where it began. The limit of 12 is above the seven stops
    // expected and ends the loop if the focus gets stuck and does not come round.
    for (int step = 0; step < 12 && (order.empty() || QApplication::focusWidget() != order[0]);
         ++step) {
        order.push_back(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    const std::vector<QWidget*> expected = {
        view(),
        browser_->comparison(),
        browser_->note_button(),
        browser_->keep_button(),
        browser_->preview_button(),
        browser_->rule_button(),
        browser_->close_button(),
    };
    // Comparing the whole sequence catches a missing stop, an extra one and a wrong order. A list
    // that used Tab to step through its cells would appear several times in a row.
    EXPECT_EQ(order, expected);
}

/// The browser as "查看备份" opens it over the editor, driving the editor's own restore.
class BrowserInWindowTest : public UiFixture {
  protected:
    /// A copy holding `text`, named `name`, in the editor's backup folder.
    fs::path write_copy(const std::string& name, const std::string& text) const {
        // The folder is created on first use and left as it is on later calls. The file is closed
        // before the path is returned, so a caller can set its modification time straight away.
        const fs::path old_dir = root_ / "config" / "old";
        fs::create_directories(old_dir);
        std::ofstream(old_dir / name) << text;
        return old_dir / name;
    }
};

TEST_F(BrowserInWindowTest, RestoreThisItemByTheKeyboardMarksItsRowUntilTheEditIsSaved) {
    write_config("[inner]\nversion = \"1.0.0\"\n\n[bot]\nnickname = \"小助手\"\nqq = 1\n");
    write_copy("bot_config_20250101_000000.toml.bak",
               "[inner]\nversion = \"1.0.0\"\n\n[bot]\nnickname = \"旧的\"\nqq = 1\n");

    ConfigUI& window = open(true);
    window.show_category("bot");
    WindowSeam(window).files().view_backups();
    auto* browser = window.findChild<BackupBrowser*>();
    ASSERT_NE(browser, nullptr);
    QApplication::setActiveWindow(browser);
    browser->view()->selectRow(0);
    QTableView* items = browser->items();
    // Only the nickname differs between the file and the copy; `qq` is 1 in both and gets no row.
    ASSERT_EQ(items->model()->rowCount(), 1);

    // Tab from the list reaches the item rows after the comparison; the arrows reach the button.
    browser->view()->setFocus();
    QTest::keyClick(browser->view(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), items);
    items->setCurrentIndex(items->model()->index(0, 0));
    QTest::keyClick(items, Qt::Key_Right);
    QAccessibleInterface* button = accessible_cell(items, 0, 1);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("恢复此项"));
    EXPECT_EQ(button->text(QAccessible::Description),
              QStringLiteral("bot.nickname: 小助手 → 旧的"));
    EXPECT_TRUE(button->state().focused);

    QTest::keyClick(items, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(editor<QLineEdit>("bot.nickname")->text(), QStringLiteral("旧的"));
    // The old nickname is found nowhere in the original file, so finding it here would mean that
    // pressing the button had written to disk.
    EXPECT_EQ(read_config().find("旧的"), std::string::npos) << "an edit, not yet saved";
    ASSERT_EQ(items->model()->rowCount(), 1);
    EXPECT_EQ(items->model()->index(0, 1).data().toString(),
              QStringLiteral("已恢复此项，尚未保存"));
    EXPECT_EQ(items->currentIndex(), items->model()->index(0, 1)) << "the keyboard stays there";
    // Fetched again because the cell has changed its role since the button was pressed. The second
    // Space below then has nothing to act on.
    button = accessible_cell(items, 0, 1);
    EXPECT_EQ(button->role(), QAccessible::Cell) << "taken: nothing left to press";
    QTest::keyClick(items, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_TRUE(prompts_.asked.empty());

    ASSERT_TRUE(WindowSeam(window).files().save_config(true));
    EXPECT_NE(read_config().find("nickname = \"旧的\""), std::string::npos);
    // Rows stand for differences from the saved file. That is why the row stayed, marked, after
    // the edit and goes only now that the save has made the two equal.
    EXPECT_EQ(items->model()->rowCount(), 0) << "the file now holds the backup's value";
}

TEST_F(BrowserInWindowTest, RestoreFromTheBrowserReplacesTheFileAndListsItsOwnBackup) {
    const std::string current = "[inner]\nversion = \"1.0.0\"\n\n[bot]\nnickname = \"小助手\"\n";
    const std::string older = "[inner]\nversion = \"1.0.0\"\n\n[bot]\nnickname = \"旧的\"\n";
    write_config(current);
    const fs::path newest = write_copy("bot_config_20250102_000000.toml.bak", current);
    const fs::path oldest = write_copy("bot_config_20250101_000000.toml.bak", older);
    // Both copies were written moments apart, so their times are set a day apart to fix the order:
    // `newest` in row 0, `oldest` in row 1.
    fs::last_write_time(newest, local_time(2025, 1, 2, 0, 0, 0));
    fs::last_write_time(oldest, local_time(2025, 1, 1, 0, 0, 0));

    ConfigUI& window = open(true);
    WindowSeam(window).files().view_backups();
    auto* browser = window.findChild<BackupBrowser*>();
    ASSERT_NE(browser, nullptr);
    QApplication::processEvents();
    QTableView* view = browser->view();
    ASSERT_EQ(view->model()->rowCount(), 2);

    // The answer has to be waiting before the click, since the question comes up while the click
    // and its events are being handled.
    prompts_.answers.push_back(Answer::Yes);
    const QModelIndex button = view->model()->index(1, BackupBrowser::BUTTON_COLUMN);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(button).center());
    QApplication::processEvents();

    const std::string changes =
        "恢复此备份将更改 1 项设置（当前 → 备份）：\n"
        "bot.nickname: 小助手 → 旧的\n";
    ASSERT_FALSE(prompts_.asked.empty());
    EXPECT_EQ(prompts_.asked[0].title, "确认");
    EXPECT_NE(prompts_.asked[0].text.find(oldest.filename().string()), std::string::npos);
    EXPECT_EQ(prompts_.asked[0].details, changes);
    EXPECT_EQ(read_config(), older);
    EXPECT_TRUE(browser->isVisible());
    // The copy the restore made of the current file is listed at once, newest first, and the
    // row restored from stays selected.
    EXPECT_EQ(backups().size(), 3u);
    // Two copies before, and one made from the file that was replaced. It takes row 0, which
    // pushes `newest` to row 1 and `oldest`, the one restored, from row 1 to row 2.
    ASSERT_EQ(view->model()->rowCount(), 3);
    EXPECT_NE(view->model()->index(0, BackupBrowser::NAME_COLUMN).data().toString(),
              QString::fromStdString(newest.filename().string()));
    EXPECT_EQ(view->model()->index(2, BackupBrowser::NAME_COLUMN).data().toString(),
              QString::fromStdString(oldest.filename().string()));
    // Before the restore the panel showed what the question listed; now there is nothing left.
    EXPECT_EQ(browser->comparison()->toPlainText(), QStringLiteral("恢复此备份不会更改任何设置。"));
}

TEST_F(BrowserInWindowTest, RestoreThisItemWithAutoSaveWritesAtOnceAndLeavesNothingTaken) {
    write_config("[inner]\nversion = \"1.0.0\"\n\n[bot]\nnickname = \"小助手\"\nqq = 1\n");
    write_copy("bot_config_20250101_000000.toml.bak",
               "[inner]\nversion = \"1.0.0\"\n\n[bot]\nnickname = \"旧的\"\nqq = 2\n");

    ConfigUI& window = open(true);
    window.show_category("bot");
    find_part<QCheckBox>(window, "autoSaveBox")->setChecked(true);
    WindowSeam(window).files().view_backups();
    auto* browser = window.findChild<BackupBrowser*>();
    ASSERT_NE(browser, nullptr);
    browser->view()->selectRow(0);
    QTableView* items = browser->items();
    // Both the nickname and `qq` differ this time, so one row can be taken while the other has to
    // stay untouched.
    ASSERT_EQ(items->model()->rowCount(), 2);
    items->setFocus();
    items->setCurrentIndex(items->model()->index(0, 1));
    QTest::keyClick(items, Qt::Key_Enter);
    QApplication::processEvents();

    EXPECT_NE(read_config().find("nickname = \"旧的\""), std::string::npos);
    EXPECT_NE(read_config().find("qq = 1"), std::string::npos) << "only the setting pressed";
    // With auto save the file is written at once, so the row disappears without passing through
    // the marked state. What remains is `qq`, still offering its button.
    ASSERT_EQ(items->model()->rowCount(), 1) << "the file holds the backup's nickname now";
    EXPECT_EQ(items->model()->index(0, 1).data().toString(), QStringLiteral("恢复此项"));
    EXPECT_TRUE(prompts_.asked.empty());
}

TEST_F(BrowserInWindowTest, ReturnOnARowAsksWithNoAsTheAnswerThatReturnGives) {
    const std::string current = "[inner]\nversion = \"1.0.0\"\n\n[bot]\nqq = 1\n";
    write_config(current);
    write_copy("bot_config_20250101_000000.toml.bak",
               "[inner]\nversion = \"1.0.0\"\n\n[bot]\nqq = 2\n");
    ConfigUI& window = open(true);
    WindowSeam(window).files().view_backups();
    auto* browser = window.findChild<BackupBrowser*>();
    ASSERT_NE(browser, nullptr);
    browser->view()->setFocus();
    browser->view()->setCurrentIndex(browser->view()->model()->index(0, 0));
    prompts_.answers.push_back(Answer::No);  // what Return in the question gives
    QTest::keyClick(browser->view(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(prompts_.titles(), std::vector<std::string>{"yes_no:确认"});
    // With No as the default, pressing Return once on the row and once more in the question leaves
    // the file as it was.
    EXPECT_EQ(prompts_.asked[0].default_answer, Answer::No);
    EXPECT_EQ(read_config(), current);
    EXPECT_TRUE(backups().size() == 1U) << "only the copy that was there";
}

TEST_F(BrowserInWindowTest, AListingThatFailsSaysWhy) {
    write_config("[inner]\nversion = \"1.0.0\"\n");
    // A regular file in the folder's place makes listing it fail, which is different from a folder
    // that is missing or empty.
    std::ofstream(root_ / "config" / "old") << "a file where the backup folder should be";
    ConfigUI& window = open(true);
    WindowSeam(window).files().view_backups();
    EXPECT_EQ(window.findChild<BackupBrowser*>(), nullptr);
    ASSERT_EQ(prompts_.titles(), std::vector<std::string>{"error:错误"});
    // `rfind` with position 0 can match only at the start, so this tests the prefix. The reason
    // after the colon comes from the system and is left open.
    EXPECT_EQ(prompts_.asked[0].text.rfind("无法列出备份文件: ", 0), 0U) << prompts_.asked[0].text;
}

TEST_F(BrowserInWindowTest, ThePanelSaysWhatEachBackupWouldChangeOrThatItDoesNotParse) {
    write_config("[inner]\nversion = \"1.0.0\"\n\n[bot]\nnickname = \"小助手\"\nqq = 1\n");
    struct Case {
        const char* name;
        const char* text;
        std::string panel;  // its first line, for the broken one
    };
    // The comparison goes by values, not by text. The first copy uses dotted keys, changes `qq`
    // and adds `new`, which makes 2 changes. The last differs only in a comment, table order and
    // quotes, which makes none.
    const std::vector<Case> cases = {
        {"bot_config_20250103_000000.toml.bak",
         "bot.qq = 2\nbot.nickname = \"小助手\"\ninner.version = \"1.0.0\"\nbot.new = true\n",
         "恢复此备份将更改 2 项设置（当前 → 备份）：\nbot.qq: 1 → 2\nbot.new: （无） → True\n"},
        {"bot_config_20250102_000000.toml.bak", "[bot\n", "此备份无法解析: "},
        {"bot_config_20250101_000000.toml.bak",
         "# 只是排版不同\n[bot]\nqq = 1\nnickname = '小助手'\n[inner]\nversion = '1.0.0'\n",
         "恢复此备份不会更改任何设置。"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The dates run backwards with the index: case 0 gets 3 January, case 1 gets 2 January and
        // case 2 gets 1 January. Newest first, row `i` is then case `i`, as the loop below
        // assumes.
        fs::last_write_time(write_copy(cases[i].name, cases[i].text),
                            local_time(2025, 1, 3 - static_cast<int>(i), 0, 0, 0));
    }

    ConfigUI& window = open(true);
    WindowSeam(window).files().view_backups();
    auto* browser = window.findChild<BackupBrowser*>();
    ASSERT_NE(browser, nullptr);
    for (int row = 0; row < static_cast<int>(cases.size()); ++row) {
        SCOPED_TRACE(cases[row].name);
        browser->view()->setCurrentIndex(
            browser->view()->model()->index(row, BackupBrowser::NAME_COLUMN));
        const std::string shown = browser->comparison()->toPlainText().toStdString();
        // Only as much of the panel as the expected text is long gets compared, so the parser's
        // own message after the colon is free to vary. A panel with less text than expected still
        // fails.
        EXPECT_EQ(shown.substr(0, cases[row].panel.size()), cases[row].panel);
    }
    EXPECT_TRUE(prompts_.asked.empty()) << "comparing asks nothing";
}

}  // namespace
}  // namespace velmoro::ui::testing
