#pragma once
// Small pieces that the panels and dialogs of the window share.

#include <QBoxLayout>
#include <QColor>
#include <QMargins>
#include <QPalette>
#include <QString>
#include <QWidget>
#include <string_view>

namespace velmoro::ui {

/// The tree keeps UTF-8 std::string; Qt wants QString.
inline QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// Adds `widget` to `layout` with `margins` around it, held by a layout of its own. Margins set
/// on a label itself do not always hold: with Qt 6.4 a label's first polish may set its
/// contents margins back to none (measured: a label alone in a widget, the About and
/// import/export headings, captions four levels deep), which put those headings at the
/// dialog's top edge and the captions out of line with their editors.
inline void add_with_margins(QBoxLayout* layout, QWidget* widget, const QMargins& margins,
                             Qt::Alignment alignment = {}) {
    auto* holder = new QHBoxLayout;
    holder->setContentsMargins(margins);
    holder->setSpacing(0);
    holder->addWidget(widget, 0, alignment);
    layout->addLayout(holder);
}

/// Gives `widget` `color` for `role` in its own palette.
inline void set_color(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

}  // namespace velmoro::ui
