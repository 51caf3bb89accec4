/*
 * Paints both kinds of button directly, taking colours from the mode read at each paint, so a
 * switch between light and dark needs no stored state here. Setters change a field and ask for a
 * repaint; the paint handlers then read the fields back. For flat buttons the fitted text is the
 * one costly result kept between paints: whatever changes its room or font resets shown_width_ to
 * -1, and the next paint lays it out again. Marks are drawn after the text, in the strip that
 * marks_width() takes from the text's room.
 */
#include "ui/common/buttons.h"

#include <QEvent>
#include <QPainter>
#include <QStringList>
#include <QStyleOptionFocusRect>

namespace velmoro::ui {

namespace {

constexpr qreal CORNER_RADIUS = 6.0;

void paint_background(QPainter& painter, const QRectF& area, const QColor& color) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(area, CORNER_RADIUS, CORNER_RADIUS);
}

}  // namespace

void keep_focus_on_click(QWidget* control) {
    control->setFocusPolicy(Qt::TabFocus);
}

AccentButton::AccentButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    keep_focus_on_click(this);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(text);
    // Hover makes Qt repaint on enter and leave; without it the underMouse() colour chosen in
    // paintEvent would lag behind the pointer.
    setAttribute(Qt::WA_Hover);
}

// The hints below do not measure the text. Every accent button is given its size, and the
// category buttons take the list's width and elide their text to it: QPushButton's hint shapes
// each text once more for a size no layout uses, 4.0 million instructions of the window's
// first frame (its 27 buttons, most of them Chinese).
QSize AccentButton::sizeHint() const {
    // Equal minimum and maximum mean a fixed size, the only size a layout could use, so the text
    // need not be measured.
    if (minimumSize() == maximumSize()) {
        return minimumSize();
    }
    if (preferred_width_ >= 0) {
        return {preferred_width_, minimumHeight()};
    }
    return QPushButton::sizeHint();
}

QSize AccentButton::minimumSizeHint() const {
    if (preferred_width_ >= 0) {
        return minimumSize();
    }
    return QPushButton::minimumSizeHint();
}

// The hints read preferred_width_, so it is set before the calls that make a layout ask again.
// With set_widths(60, 100) the hint is 100 wide, the layout may shrink the button to 60 and never
// stretches it past 100. The height comes from minimumHeight() alone, so the caller has to set
// one.
void AccentButton::set_widths(int minimum, int preferred) {
    preferred_width_ = preferred;
    setMinimumWidth(minimum);
    setMaximumWidth(preferred);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    updateGeometry();
}

void paint_accent_button(QPainter& painter, const QRect& area, const QString& text,
                         const AccentLook& look) {
    // Item views pass the painter they go on using for other cells, so pen, brush and render hints
    // are put back at the end.
    painter.save();
    paint_background(painter, QRectF(area),
                     pick(look.hot || look.down ? ACCENT_HOVER : ACCENT, look.mode));
    if (look.focused) {
        painter.setPen(QPen(
            look.mode == Mode::Dark ? QColor(0xDC, 0xE4, 0xEE) : QColor(0x14, 0x48, 0x70), 1.0));
        painter.setBrush(Qt::NoBrush);
        // A one pixel pen is centred on its path; moving the path in by half a pixel keeps the
        // whole ring inside `area` and on full pixels.
        painter.drawRoundedRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5), CORNER_RADIUS,
                                CORNER_RADIUS);
    }
    painter.setPen(look.enabled ? QColor(Qt::white) : QColor(0xDD, 0xDD, 0xDD));
    painter.drawText(area.translated(0, look.down ? 1 : 0), Qt::AlignCenter, text);
    painter.restore();
}

void AccentButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    // The look is filled by position: mode, hot, down, focused, enabled. Four of the five are
    // bools, so a reordered AccentLook would still compile and draw the wrong state.
    paint_accent_button(painter, rect(), text(),
                        {current_mode(), underMouse(), isDown(), hasFocus(), isEnabled()});
}

FlatButton::FlatButton(const QString& text, Qt::Alignment alignment, QWidget* parent)
    : QPushButton(text, parent), alignment_(alignment) {
    keep_focus_on_click(this);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(text);
    setAttribute(Qt::WA_Hover);
    setFlat(true);
}

void FlatButton::set_hover_color(const ColorPair& hover) {
    hover_ = hover;
    update();
}

void FlatButton::set_active(bool active) {
    if (active_ != active) {
        active_ = active;
        update();
    }
}

QSize FlatButton::sizeHint() const {
    if (minimumSize() == maximumSize()) {
        return minimumSize();
    }
    // The width covers only the indents (20 when left-aligned, otherwise 0) and leaves the text
    // out, so the layout must supply the real width.
    return {2 * text_indent(), std::max(minimumHeight(), fontMetrics().height())};
}

void FlatButton::set_marks(bool changed, bool invalid) {
    if (changed_ != changed || invalid_ != invalid) {
        changed_ = changed;
        invalid_ = invalid;
        shown_width_ = -1;  // the text makes room for the marks
        describe_marks();
        update();
    }
}

void FlatButton::set_finding_mark(bool shown) {
    if (finding_ != shown) {
        finding_ = shown;
        shown_width_ = -1;
        describe_marks();
        update();
    }
}

void FlatButton::describe_marks() {
    // The marks are painted: a screen reader hears them only from the description.
    QStringList marks;
    if (changed_) {
        marks.push_back(QStringLiteral("有未保存的更改"));
    }
    if (invalid_) {
        marks.push_back(QStringLiteral("有错误"));
    }
    if (finding_) {
        marks.push_back(QStringLiteral("有配置问题"));
    }
    // With no mark left the joined list is empty, which clears the earlier description.
    setAccessibleDescription(marks.join(QStringLiteral("，")));
}

// Changed and invalid share one place, so together they take 16 once; with a finding beside them
// the strip is 34 wide.
int FlatButton::marks_width() const {
    return (changed_ || invalid_ ? 16 : 0) + (finding_ ? 18 : 0);
}

int FlatButton::text_indent() const {
    return alignment_ & Qt::AlignLeft ? 10 : 0;
}

const QStaticText& FlatButton::shown_text() {
    // A left-aligned button 200 wide with a changed mark leaves 200 - 20 - 16 = 164 for the text.
    const int width = this->width() - 2 * text_indent() - marks_width();
    // Comparing the text here catches a plain setText(), which passes through no method of this
    // class.
    if (width != shown_width_ || text() != shown_for_) {
        shown_for_ = text();
        shown_width_ = width;
        shown_.setTextFormat(Qt::PlainText);
        shown_.setText(shown_for_);
        // Preparing with the button's font comes before size(), which would otherwise measure in
        // the default font.
        shown_.prepare(QTransform(), font());
        if (shown_.size().width() > width) {
            shown_.setText(fontMetrics().elidedText(shown_for_, Qt::ElideRight, width));
            shown_.prepare(QTransform(), font());
        }
    }
    return shown_;
}

void FlatButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    shown_width_ = -1;
}

void FlatButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    // A new font alters neither the width nor the text that shown_text() compares, so the layout
    // has to be dropped here.
    if (event->type() == QEvent::FontChange) {
        shown_width_ = -1;
    }
}

void FlatButton::paint_marks(QPainter& painter, Mode mode) {
    if (!changed_ && !invalid_ && !finding_) {
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    if (finding_) {
        // A triangle, not a dot: told apart from the red "!" by its shape as well as its
        // colour, for a user who cannot tell red from amber.
        const qreal right = width() - 5 - (changed_ || invalid_ ? 16 : 0);
        const qreal middle = height() / 2.0;
        const QPointF corners[] = {
            {right - 7, middle - 6}, {right, middle + 6}, {right - 14, middle + 6}};
        painter.setPen(Qt::NoPen);
        painter.setBrush(pick(FINDING_TEXT, mode));
        painter.drawPolygon(corners, 3);
    }
    if (!changed_ && !invalid_) {
        return;
    }
    const QPointF centre(width() - 12, height() / 2.0);
    painter.setPen(Qt::NoPen);
    // Invalid wins over changed, as both are drawn around the same centre.
    if (invalid_) {
        painter.setBrush(pick(WARNING_TEXT, mode));
        painter.drawEllipse(centre, 7, 7);
        painter.setPen(Qt::white);
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.drawText(QRectF(centre.x() - 7, centre.y() - 7, 14, 14), Qt::AlignCenter,
                         QStringLiteral("!"));
    } else {
        painter.setBrush(pick(CHANGED_MARK, mode));
        painter.drawEllipse(centre, 4, 4);
    }
}

void FlatButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Mode mode = current_mode();
    if (active_ || underMouse() || isDown()) {
        // The active colour wins over the hover colour, so the active button looks the same under
        // the pointer.
        paint_background(painter, QRectF(rect()), pick(active_ ? CATEGORY_ACTIVE : hover_, mode));
    }
    painter.setPen(pick(CATEGORY_TEXT, mode));
    painter.setFont(font());
    const QStaticText& shown = shown_text();
    const QSizeF size = shown.size();
    const qreal x = alignment_ & Qt::AlignLeft ? text_indent() : (width() - size.width()) / 2;
    painter.drawStaticText(QPointF(x, (height() - size.height()) / 2), shown);
    paint_marks(painter, mode);
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

}  // namespace velmoro::ui
