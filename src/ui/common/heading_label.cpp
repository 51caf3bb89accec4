/*
 * Draws a heading from the base-size font under a scaled painter, twice for weight. Measuring and
 * painting both go through drawn_font() and scale(), so a change to either moves the size hint and
 * the drawing together.
 */
#include "ui/common/heading_label.h"

#include <QPainter>
#include <cmath>

#include "ui/common/appearance.h"

namespace velmoro::ui {

namespace {

/// The application font's size, whose glyphs every heading is drawn from.
constexpr int BASE_PIXEL_SIZE = 12;

}  // namespace

HeadingLabel::HeadingLabel(const QString& text, int pixel_size, QWidget* parent)
    : QLabel(text, parent), pixel_size_(pixel_size) {
    setTextFormat(Qt::PlainText);
    setFont(ui_font(pixel_size));
}

qreal HeadingLabel::scale() const {
    return static_cast<qreal>(pixel_size_) / BASE_PIXEL_SIZE;
}

QFont HeadingLabel::drawn_font() const {
    QFont drawn = font();
    drawn.setPixelSize(BASE_PIXEL_SIZE);
    return drawn;
}

QSize HeadingLabel::sizeHint() const {
    const QFontMetricsF metrics(drawn_font());
    const QMargins margins = contentsMargins();
    // One pixel more for the second, offset drawing.
    return {
        static_cast<int>(std::ceil(metrics.horizontalAdvance(text()) * scale())) + 1 +
            margins.left() + margins.right(),
        static_cast<int>(std::ceil(metrics.height() * scale())) + margins.top() + margins.bottom()};
}

QSize HeadingLabel::minimumSizeHint() const {
    // Keeps layouts from squeezing the heading narrower than its text.
    return sizeHint();
}

void HeadingLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(drawn_font());
    const qreal factor = scale();
    const QRectF area = QRectF(contentsRect());
    painter.scale(factor, factor);
    // Divided by the factor because the painter multiplies it back, so the text lands in the real
    // contents rectangle.
    const QRectF scaled(area.topLeft() / factor, area.size() / factor);
    const int flags = static_cast<int>(alignment()) | Qt::TextSingleLine;
    painter.drawText(scaled, flags, text());
    // At 16 pixels the factor is 16 / 12, so the shift of 0.75 becomes one logical pixel once
    // scaled.
    painter.drawText(scaled.translated(1.0 / factor, 0), flags, text());
}

}  // namespace velmoro::ui
