// A long category's rows are made as they come into view: what the user can reach far down the
// page (转到, an undo, the refused close, Tab, scrolling) finds its field made, focused, on
// screen, read by a screen reader and marked as its content is; and the page never jumps when
// a row is made, since a row not made yet already takes the height it will have.

#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <functional>

#include "ui/fields/mark_keeper.h"
#include "ui/fields/row_blocks.h"
#include "ui/file_operations.h"
#include "ui/undo_steps.h"
#include "ui_fixture.h"

namespace velmoro::ui::testing {
namespace {

using document::dotted;
using document::Path;

constexpr int ROWS = 200;

/// The key of row `i` of `long`, and its value as the file writes it: every look a row has,
/// over and over (numbers, short and multi-line texts, lists, boxes, captions in Latin and in
/// Chinese).
std::pair<std::string, std::string> row(int i) {
    const std::string n = std::to_string(i);
    switch (i % 7) {
        case 0:
            return {"n" + n, n};
        case 1:
            return {"中文键" + n, "\"文本\""};
        case 2:
            return {"t" + n, "\"第一行\\n第二行\\n第三行\""};
        case 3:
            return {"l" + n, "[1, \"二\", 3, 4, 5]"};  // of mixed kinds: its JSON text
        case 4:
            return {"b" + n, "true"};
        case 5:
            return {"开关" + n, "false"};
        default:
            return {"f" + n, "0." + n};
    }
}

std::string key(int i) {
    return row(i).first;
}

/// The lists of plain values `row(i)` puts in place of its JSON texts, each shown as rows: a
/// few numbers, more than show at once, switches, none.
std::string plain_list(int i) {
    switch (i / 7 % 4) {
        case 0:
            return "[1, 2, 3, 4, 5]";
        case 1:
            return "[\"a\", \"b\", \"c\", \"d\", \"e\", \"f\", \"g\", \"h\", \"i\", \"j\", \"k\"]";
        case 2:
            return "[true, false]";
        default:
            return "[]";
    }
}

/// `long` holds the rows, far beyond a few blocks, then a group; with `lists_as_rows`, its
/// lists are of plain values.
std::string fixture(bool lists_as_rows = false) {
    std::string text =
        "[inner]\nversion = \"1.0.0\"\n\n[message]\nmax_context_size = 15\n\n[long]\n";
    for (int i = 0; i < ROWS; ++i) {
        const auto [name, value] = row(i);
        text +=
            "\"" + name + "\" = " + (lists_as_rows && i % 7 == 3 ? plain_list(i) : value) + "\n";
    }
    text += "\n[long.group]\ninner_a = 1\n\"内部\" = \"值\"\n";
    return text;
}

class RowBlocksTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        write_config(fixture());
    }

    ConfigUI& open_long() {
        ConfigUI& window = open(true);
        window.show_category("long");
        QApplication::processEvents();
        return window;
    }

    [[nodiscard]] QScrollArea* frame() const {
        return find_part<QScrollArea>(*window_, "contentFrame");
    }

    [[nodiscard]] bool on_screen(const QWidget* widget) const {
        const QWidget* viewport = frame()->viewport();
        return viewport->rect().contains(
            QRect(widget->mapTo(viewport, QPoint(0, 0)), widget->size()));
    }

    [[nodiscard]] MarkPainter& marks() const { return WindowSeam(*window_).mark_keeper().marks(); }

    /// Scrolls up from the end by half a view at a time: what is on screen moves by the scroll
    /// alone as the rows above it are made.
    void scroll_up_from_the_end() const {
        QScrollBar* scroll = frame()->verticalScrollBar();
        scroll->setValue(scroll->maximum());
        QApplication::processEvents();
        const int step = scroll->pageStep() / 2;
        while (scroll->value() > step) {
            // What a row holds (three below the page: a block, its rows, the row's caption or
            // editor), not a list's own rows inside it, which it moves as it scrolls itself.
            QWidget* page = frame()->widget();
            const auto depth = [page](const QWidget* widget) {
                int levels = 0;
                for (; widget != nullptr && widget != page; widget = widget->parentWidget()) {
                    ++levels;
                }
                return widget == page ? levels : -1;
            };
            QPointer<QWidget> top = frame()->viewport()->childAt(30, 5);
            while (top != nullptr && depth(top) > 3) {
                top = top->parentWidget();
            }
            ASSERT_NE(top, nullptr);
            ASSERT_GT(depth(top), 0);
            const int at = top->mapTo(frame()->viewport(), QPoint(0, 0)).y();
            scroll->setValue(scroll->value() - step);
            QApplication::processEvents();
            if (top) {  // else a list took it away as it settled (its JSON hint)
                ASSERT_EQ(top->mapTo(frame()->viewport(), QPoint(0, 0)).y(), at + step)
                    << scroll->value();
            }
        }
    }
};

TEST_F(RowBlocksTest, AFieldFarDownIsMadeFocusedAndOnScreenHoweverItIsReached) {
    const int far = ROWS - 10;
    const Path path{"long", key(far)};
    struct Way {
        const char* name;
        std::function<void(ConfigUI& window)> reach;
    };
    const std::vector<Way> ways = {
        {"转到 from another category",
         [&](ConfigUI& window) {
             window.show_category("message");
             window.goto_config_item(path, nullptr);
         }},
        {"an undo of a change made to its field before its row was made",
         [&](ConfigUI& window) {
             window.show_category("message");
             const editing::FieldEntry* field = WindowSeam(window).config_vars().find(path);
             ASSERT_NE(field, nullptr);
             editing::FieldHolder after = field->holder;
             after.text += "9";
             after.checked = !after.checked;
             WindowSeam(window).undo_steps().record(
                 {editing::StepKind::Edit, {{path, field->holder, after}}});
             WindowSeam(window).session().set_content(path, after);
             WindowSeam(window).undo_steps().undo();
             WindowSeam(window).undo_steps().redo();  // lands changed, so that it is marked
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ConfigUI& window = open_long();
        ASSERT_EQ(editor(dotted(path)), nullptr) << "made before it was wanted";
        way.reach(window);
        QApplication::processEvents();

        QWidget* field = editor(dotted(path));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), field);
        EXPECT_TRUE(on_screen(field));
        EXPECT_FALSE(field->accessibleName().isEmpty());
        EXPECT_TRUE(field->accessibleName().contains(QString::fromStdString(key(far))));
        if (std::string(way.name).find("undo") != std::string::npos) {
            EXPECT_TRUE(marks().is_changed(path));
            ASSERT_NE(marks().revert_button(path), nullptr);
            EXPECT_TRUE(on_screen(marks().revert_button(path)));
        }
    }
}

// A field changed while its row did not exist (a search's neighbour, a category's "还原", a
// backup's value) carries its marks from the moment its row comes into view.
TEST_F(RowBlocksTest, ARowScrolledToCarriesTheMarksOfWhatItsFieldHolds) {
    ConfigUI& window = open_long();
    const Path changed{"long", key(196)};  // a number
    const Path invalid{"long", key(189)};  // another
    ASSERT_EQ(editor(dotted(changed)), nullptr);
    WindowSeam(window).session().set_content(changed, {"77", false});
    WindowSeam(window).session().set_content(invalid, {"abc", false});
    WindowSeam(window).mark_keeper().field_left(invalid);

    ASSERT_NE(scrolled_to<QLineEdit>(dotted(changed)), nullptr);
    ASSERT_NE(scrolled_to<QLineEdit>(dotted(invalid)), nullptr);
    EXPECT_EQ(editor<QLineEdit>(dotted(changed))->text(), QStringLiteral("77"));
    EXPECT_TRUE(marks().is_changed(changed));
    EXPECT_NE(marks().revert_button(changed), nullptr);
    EXPECT_EQ(marks().invalid_reason(invalid), QStringLiteral("必须是一个有效的数字"));
    EXPECT_TRUE(editor(dotted(invalid))
                    ->accessibleDescription()
                    .endsWith(QStringLiteral(": 必须是一个有效的数字")));
}

// The checks' finding under a field far down comes with its row.
TEST_F(RowBlocksTest, ARowScrolledToCarriesTheLineOfItsFinding) {
    std::string text = "[inner]\nversion = \"1.0.0\"\n\n[schedule]\n";
    for (int i = 0; i < 4 * ROWS_PER_BLOCK; ++i) {
        text += "filler_" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    }
    write_config(text + "time_zone = \"Asia/Beijing\"\n");
    ConfigUI& window = open(true);
    window.show_category("schedule");
    QApplication::processEvents();
    ASSERT_EQ(editor("schedule.time_zone"), nullptr);
    QWidget* zone = scrolled_to("schedule.time_zone");
    ASSERT_NE(zone, nullptr);
    EXPECT_TRUE(zone->accessibleDescription().startsWith(QStringLiteral("schedule.time_zone: ")))
        << zone->accessibleDescription().toStdString();
    qsizetype lines = 0;
    for (auto* label : frame()->widget()->findChildren<QLabel*>(QStringLiteral("findingText"))) {
        lines += label->isVisible() && label->text().contains(QStringLiteral("时区")) ? 1 : 0;
    }
    EXPECT_EQ(lines, 1);
}

TEST_F(RowBlocksTest, TabAndShiftTabGoFromRowToRowAcrossBlocksMadeInAnyOrder) {
    ConfigUI& window = open_long();
    // The block far down first, then Shift+Tab back over the blocks before it, which Tab made
    // one by one as the focus came next to them, and Tab down again.
    const int from = ROWS - 2 * ROWS_PER_BLOCK;
    window.goto_config_item(Path{"long", key(from)}, nullptr);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), editor(dotted(Path{"long", key(from)})));
    for (int row = from - 1; row > from - ROWS_PER_BLOCK - 5; --row) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), editor(dotted(Path{"long", key(row)}))) << row;
        EXPECT_TRUE(on_screen(QApplication::focusWidget())) << row;
    }
    for (int row = from - ROWS_PER_BLOCK - 3; row < ROWS; ++row) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), editor(dotted(Path{"long", key(row)}))) << row;
    }
}

TEST_F(RowBlocksTest, ThePageKeepsItsHeightAsItsRowsAreMadeSoNothingOnScreenMoves) {
    ConfigUI& window = open_long();
    QWidget* page = frame()->widget();
    const int height = page->height();
    const auto rows_shown = page->findChildren<QLineEdit*>().size();
    scroll_through();
    EXPECT_EQ(page->height(), height) << "a row not made yet is as high as once made";
    EXPECT_GT(page->findChildren<QLineEdit*>().size(), 4 * rows_shown);
    EXPECT_NE(editor(dotted(Path{"long", "group", "内部"})), nullptr) << "made with its block";
    (void)window;
}

// Rows that grow as they are made (the reason under text that does not convert) above the
// view, as the user scrolls up from the end: what is on screen moves by the scroll alone.
TEST_F(RowBlocksTest, RowsMadeAboveTheViewMoveNothingOnScreen) {
    for (const bool growing : {false, true}) {
        SCOPED_TRACE(growing ? "rows that grow" : "rows as estimated");
        ConfigUI& window = open_long();
        if (growing) {
            for (int i = 0; i < ROWS - ROWS_PER_BLOCK; i += 7) {  // the numbers
                const Path path{"long", key(i)};
                WindowSeam(window).session().set_content(path, {"abc", false});
                WindowSeam(window).mark_keeper().field_left(path);
            }
        }
        scroll_up_from_the_end();
        if (growing) {
            EXPECT_EQ(marks().invalid_reason({"long", key(7)}),
                      QStringLiteral("必须是一个有效的数字"));
        }
    }
}

// Lists shown as rows above the view, as the user scrolls up from the end: each row not made
// yet is as high as its list's rows will be, so the scroll alone moves what is on screen and
// the bar keeps its range.
TEST_F(RowBlocksTest, ListsShownAsRowsMadeAboveTheViewMoveNothingOnScreen) {
    write_config(fixture(true));
    ConfigUI& window = open_long();
    QWidget* page = frame()->widget();
    const int height = page->height();
    scroll_up_from_the_end();
    EXPECT_EQ(page->height(), height) << "a list not made yet is as high as its rows";
    EXPECT_EQ(frame()->widget(), page);
    const auto* lists = editor(dotted(Path{"long", key(3)}));
    ASSERT_NE(lists, nullptr);
    EXPECT_EQ(page->findChildren<QWidget*>(QStringLiteral("listRows")).size(),
              static_cast<qsizetype>((ROWS + 3) / 7));
    (void)window;
}

TEST_F(RowBlocksTest, AKeptPageComesBackWithItsRowsAndWhereItWasScrolled) {
    ConfigUI& window = open_long();
    const Path far{"long", key(ROWS - 3)};
    QWidget* field = scrolled_to(dotted(far));
    ASSERT_NE(field, nullptr);
    frame()->ensureWidgetVisible(field);
    QApplication::processEvents();
    const int scrolled = frame()->verticalScrollBar()->value();
    window.show_category("message");
    window.show_category("long");
    QApplication::processEvents();
    EXPECT_EQ(frame()->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(editor(dotted(far)), field);
    EXPECT_TRUE(on_screen(field));
}

}  // namespace
}  // namespace velmoro::ui::testing
