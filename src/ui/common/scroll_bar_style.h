#pragma once
// Scroll bars whose handle reads as the handle. Fusion draws it a shade lighter than its
// groove; on the window's light grey the long light handle of the category list looked like
// the track and the short grey rest below it like a handle at the bottom, while the list stood
// at its top. Here the groove is a quiet shade of the window and the handle the strong one,
// in light and dark mode.

#include <QProxyStyle>

#include "ui/common/appearance.h"

namespace velmoro::ui {

extern const ColorPair SCROLL_GROOVE;      // (gray88, gray18)
extern const ColorPair SCROLL_HANDLE;      // (gray58, gray48)
extern const ColorPair SCROLL_HANDLE_HOT;  // (gray45, gray60): under the pointer or dragged

class ScrollBarStyle final : public QProxyStyle {
    Q_OBJECT
  public:
    /// Takes `base` over, as QProxyStyle does.
    explicit ScrollBarStyle(QStyle* base);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
};

}  // namespace velmoro::ui
