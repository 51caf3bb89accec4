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

/// `text` with a zero-width space after each character that `may_break_after` accepts. A
/// word-wrapped QLabel breaks lines only between words, so a path or a keyword typed without
/// spaces would run out of its label instead; the space itself is invisible. A character is
/// never parted from its second UTF-16 half or from a combining mark that follows it.
template <typename Predicate>
QString with_break_chances(const QString& text, Predicate may_break_after) {
    QString out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        out += text[i];
        if (i + 1 < text.size() && !text[i].isHighSurrogate() && !text[i + 1].isMark() &&
            may_break_after(text[i])) {
            out += QChar(0x200B);
        }
    }
    return out;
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
