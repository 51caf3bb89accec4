/*
 * Paints a scroll bar in layers: the groove colour over the whole bar, the base style's arrows,
 * then a rounded handle. Other controls go to the base style unchanged. Light or dark mode is read
 * at each paint.
 */
#include "ui/common/scroll_bar_style.h"

#include <QPainter>
#include <QStyleOptionSlider>
#include <algorithm>

namespace velmoro::ui {

const ColorPair SCROLL_GROOVE{x11_gray(88), x11_gray(18)};
const ColorPair SCROLL_HANDLE{x11_gray(58), x11_gray(48)};
const ColorPair SCROLL_HANDLE_HOT{x11_gray(45), x11_gray(60)};

ScrollBarStyle::ScrollBarStyle(QStyle* base) : QProxyStyle(base) {}

void ScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                        QPainter* painter, const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_ScrollBar || bar == nullptr) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const Mode mode = current_mode();
    painter->save();
    painter->fillRect(bar->rect, pick(SCROLL_GROOVE, mode));
    // The arrows as the base style draws them; the groove and the handle are ours.
    QStyleOptionSlider arrows = *bar;
    // Masked on a copy, as the option is const; with the other bits left in, the base could paint
    // its own groove and slider over the fill.
    arrows.subControls &= SC_ScrollBarAddLine | SC_ScrollBarSubLine;
    QProxyStyle::drawComplexControl(control, &arrows, painter, widget);
    // An empty range, maximum equal to minimum, gets no handle.
    if ((bar->subControls & SC_ScrollBarSlider) != 0 && bar->maximum > bar->minimum) {
        QRect handle = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
        // A vertical handle 14 wide loses 3 on each side and is drawn 8 wide, with corner radius
        // 4.
        handle = bar->orientation == Qt::Vertical ? handle.adjusted(3, 1, -3, -1)
                                                  : handle.adjusted(1, 3, -1, -3);
        // The slider itself must be the active part: a pressed arrow leaves the handle's colour
        // alone.
        const bool hot = (bar->activeSubControls & SC_ScrollBarSlider) != 0 &&
                         (bar->state & (State_MouseOver | State_Sunken)) != 0;
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(pick(hot ? SCROLL_HANDLE_HOT : SCROLL_HANDLE, mode));
        const qreal radius = std::min(handle.width(), handle.height()) / 2.0;
        painter->drawRoundedRect(QRectF(handle), radius, radius);
    }
    painter->restore();
}

}  // namespace velmoro::ui
