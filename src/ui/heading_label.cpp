/*
 * Paints the text itself instead of leaving that to QLabel, and widens both size hints to match
 * what it paints.
 */
#include "ui/heading_label.h"

#include <QPainter>

#include "ui/appearance.h"

namespace velmoro::ui {

HeadingLabel::HeadingLabel(const QString& text, int pixel_size, QWidget* parent)
    : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setFont(ui_font(pixel_size));
}

QSize HeadingLabel::sizeHint() const {
    // The second copy in paintEvent ends one pixel further right; without this extra pixel a tight
    // layout could clip it.
    return QLabel::sizeHint() + QSize(1, 0);
}

QSize HeadingLabel::minimumSizeHint() const {
    return QLabel::minimumSizeHint() + QSize(1, 0);
}

void HeadingLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    const int flags = static_cast<int>(alignment()) | Qt::TextSingleLine;
    painter.drawText(area, flags, text());
    painter.drawText(area.translated(1, 0), flags, text());
}

}  // namespace velmoro::ui
