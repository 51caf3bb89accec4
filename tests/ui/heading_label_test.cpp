// Headings drawn from the application font's glyphs, scaled: their size hint must hold the
// whole text at every size, and match what a label in the real font of that size would ask.

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>

#include "ui/common/appearance.h"
#include "ui/common/heading_label.h"

namespace velmoro::ui {
namespace {

/// The right-most and bottom-most columns and rows holding dark ink.
QPoint ink_extent(const QImage& image) {
    QPoint extent(-1, -1);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 110) {
                extent.setX(std::max(extent.x(), x));
                extent.setY(std::max(extent.y(), y));
            }
        }
    }
    return extent;
}

TEST(HeadingLabelTest, HintHoldsTheTextAndFollowsTheSize) {
    const QString text = QStringLiteral("bot (机器人设置) 配置");
    for (const int size : {9, 12, 13, 14, 16, 24}) {
        SCOPED_TRACE(size);
        HeadingLabel heading(text, size);
        QPalette palette = heading.palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, Qt::black);
        heading.setPalette(palette);
        heading.setAutoFillBackground(true);
        const QSize hint = heading.sizeHint();
        heading.resize(hint);
        const QPoint ink = ink_extent(heading.grab().toImage());

        EXPECT_EQ(heading.font().pixelSize(), size);
        // The last glyph's ink ends within its own side bearing of the hint's edge: nothing
        // is cut off, and no room is left over.
        EXPECT_LT(ink.x(), hint.width());
        EXPECT_GE(ink.x(), hint.width() - 2 - size / 6);
        EXPECT_LT(ink.y(), hint.height());

        QLabel plain(text);
        plain.setFont(ui_font(size));
        EXPECT_NEAR(hint.width(), plain.sizeHint().width() + 1, plain.sizeHint().width() * 0.06);
    }
}

}  // namespace
}  // namespace velmoro::ui
