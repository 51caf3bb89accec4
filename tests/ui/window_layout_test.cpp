// How the window lays itself out where room runs short: the toolbar at the window's smallest
// size, a category list longer than its panel, and tables nested far deeper than the sample's.

#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include "ui/category_panel.h"
#include "ui/common/scroll_bar_style.h"
#include "ui_fixture.h"

namespace velmoro::ui::testing {
namespace {

// Measures real geometry and real pixels, so each test opens a shown window and reads positions
// once layout has run. The toolbar and scroll bar tests load the sample configuration, whose
// categories must be numerous enough to overflow their list, while the nesting test builds its own
// file. Positions are compared within one parent or mapped to one page, since widget coordinates
// are relative to the parent.
class WindowLayoutTest : public UiFixture {};

TEST_F(WindowLayoutTest, AtItsSmallestTheToolbarsControlsStandApartWithTheirWholeText) {
    write_config(read_file(VELMORO_EXAMPLES_DIR "/bot_config.toml"));
    ConfigUI& window = open(true);
    // The new size reaches the children through events, so geometry read before processEvents
    // could still be that of the larger window.
    window.resize(window.minimumSize());
    QApplication::processEvents();
    ASSERT_EQ(window.size(), QSize(800, 600));

    QWidget* toolbar = find_part<QPushButton>(window, QStringLiteral("saveButton"))->parentWidget();
    std::vector<QWidget*> controls;
    // Direct children are the controls themselves; a deeper search would also count their inner
    // parts. Hidden ones take no room and are left out.
    for (auto* control : toolbar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->isVisible()) {
            controls.push_back(control);
        }
    }
    // findChildren returns the children in the parent's own order, which need not be left to
    // right, and the gap check below compares neighbours.
    std::sort(controls.begin(), controls.end(),
              [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    ASSERT_EQ(controls.size(), 8U);  // six buttons, two check boxes
    for (std::size_t i = 0; i < controls.size(); ++i) {
        auto* button = qobject_cast<QAbstractButton*>(controls[i]);
        ASSERT_NE(button, nullptr);
        SCOPED_TRACE(button->text().toStdString());
        if (i > 0) {
            // QRect::right() is x + width - 1. A control at 0 with width 100 ends at 99, so a
            // neighbour at 109 just passes, with nine free pixels between them.
            EXPECT_GE(controls[i]->x() - controls[i - 1]->geometry().right(), 10) << "run together";
        }
        // A push button must fit its text plus 16 pixels for its edges. A check box also draws its
        // indicator, so its own size hint is the measure.
        if (qobject_cast<QPushButton*>(button) != nullptr) {
            EXPECT_GE(button->width(),
                      button->fontMetrics().horizontalAdvance(button->text()) + 16);
        } else {
            EXPECT_GE(button->width(), button->sizeHint().width());
        }
        EXPECT_LE(controls[i]->geometry().right(), toolbar->width());
    }
}

TEST_F(WindowLayoutTest, TheCategoryListsScrollHandleStandsWhereTheListIs) {
    write_config(read_file(VELMORO_EXAMPLES_DIR "/bot_config.toml"));
    ConfigUI& window = open(true);
    QScrollBar* bar = nullptr;
    for (auto* candidate :
         find_part<CategoryPanel>(window, "categoryPanel")->findChildren<QScrollBar*>()) {
        if (candidate->orientation() == Qt::Vertical && candidate->isVisible()) {
            bar = candidate;
        }
    }
    ASSERT_NE(bar, nullptr) << "the sample's categories no longer overflow the list";
    // A maximum above 0 means there is something to scroll, and a value of 0 puts the handle at
    // the top, where the colours are sampled.
    ASSERT_GT(bar->maximum(), 0);
    ASSERT_EQ(bar->value(), 0);

    // Drawn in the handle's colour at the top, where the list is, and in the groove's below;
    // the handle is the one that stands out from the window.
    QStyleOptionSlider option;
    // QScrollBar::initStyleOption is protected, so the option is filled by hand. The style works
    // out the handle's place and length from the range, the page step and the slider position, so
    // these must match the bar's.
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    option.subControls = QStyle::SC_All;
    const QRect handle = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                      QStyle::SC_ScrollBarSlider, bar);
    const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                      QStyle::SC_ScrollBarGroove, bar);
    // Room must be left under the handle, because the second sample is taken halfway between the
    // two bottoms: with 300 and 400 it is at 350, on bare groove.
    ASSERT_LT(handle.bottom(), groove.bottom() - 10);
    const QImage drawn = bar->grab().toImage();
    // The grabbed image is in device pixels while the rectangles are in logical ones. At a ratio
    // of 2, the point (5, 100) is read at (10, 200).
    const qreal scale = drawn.devicePixelRatio();
    const auto at = [&](QPoint point) { return drawn.pixelColor(point * scale); };
    const QColor top = at(handle.center());
    const QColor below = at(QPoint(groove.center().x(), (handle.bottom() + groove.bottom()) / 2));
    const QColor window_colour = window.palette().color(QPalette::Window);
    const auto distance = [](const QColor& a, const QColor& b) {
        return std::abs(a.lightness() - b.lightness());
    };
    EXPECT_EQ(top, pick(SCROLL_HANDLE, Mode::Light));
    EXPECT_EQ(below, pick(SCROLL_GROOVE, Mode::Light));
    // The handle's lightness must differ from the window's by more than twice as much as the
    // groove's does.
    EXPECT_GT(distance(top, window_colour), 2 * distance(below, window_colour));
}

TEST_F(WindowLayoutTest, TablesNestedFarDownScrollSidewaysWithTheirFieldsWhole) {
    std::string text = "[inner]\nversion = \"1.0.0\"\n\n[deep]\ntop = \"顶层\"\n";
    std::string path = "deep";
    // Each round extends the path by one level and writes a table with a single name, so after the
    // loop path names the innermost of 40 nested tables.
    for (int level = 1; level <= 40; ++level) {
        path += ".level" + std::to_string(level);
        text += "\n[" + path + "]\nname = \"第" + std::to_string(level) + "层\"\n";
    }
    write_config(text);
    ConfigUI& window = open(true);
    window.resize(window.minimumSize());
    QApplication::processEvents();
    auto* deepest = editor<QLineEdit>(path + ".name");
    ASSERT_NE(deepest, nullptr);
    QWidget* page = find_part<QScrollArea>(window, "contentFrame")->widget();
    // Mapped to the page and not to the viewport, so the scroll position has no effect on the
    // rectangle.
    const QRect in_page(deepest->mapTo(page, QPoint()), deepest->size());
    EXPECT_GE(deepest->width(), 100)
        << "squeezed to " << deepest->width() << " at x " << in_page.x() << " of " << page->width();
    EXPECT_LE(in_page.right(), page->width()) << "cut off at the page's edge";
    QScrollBar* sideways = find_part<QScrollArea>(window, "contentFrame")->horizontalScrollBar();
    EXPECT_TRUE(sideways->isVisible());
    // The furthest x that scrolling can show is the bar's maximum plus the viewport's width: 400 +
    // 600 reaches 1000. The deepest field's right edge must lie within it.
    EXPECT_GE(
        sideways->maximum() + find_part<QScrollArea>(window, "contentFrame")->viewport()->width(),
        in_page.right());
}

}  // namespace
}  // namespace velmoro::ui::testing
