#include "ui/fields/field_editors.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>

#include "document/utf8_text.h"
#include "ui/common/appearance.h"
#include "ui/common/shortcuts.h"
#include "ui/common/ui_support.h"

namespace velmoro::ui {

int code_point_length(std::string_view utf8) {
    return static_cast<int>(document::code_point_count(utf8));
}

int number_entry_width(std::string_view text) {
    return std::max(200, std::min(code_point_length(text) * 15, 300));
}

int text_entry_width(std::string_view text) {
    return std::max(400, std::min(code_point_length(text) * 10, 550));
}

bool needs_multiline(std::string_view text) {
    return code_point_length(text) > 80 || text.find('\n') != std::string_view::npos;
}

int multiline_text_height(std::string_view text) {
    const auto breaks = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    return std::max(80, std::min(breaks * 20 + 40, 150));
}

int list_text_height(std::size_t element_count) {
    const auto count = static_cast<int>(std::min<std::size_t>(element_count, 1000));
    return std::max(100, std::min(count * 20 + 40, 200));
}

QString field_caption(const std::string& key, const std::string& description) {
    if (description.empty()) {
        return QStringLiteral("%1:").arg(qs(key));
    }
    return QStringLiteral("%1: (%2)").arg(qs(key), qs(description));
}

FieldLineEdit::FieldLineEdit(const QString& text, int preferred_width, QWidget* parent)
    : QLineEdit(parent), preferred_width_(preferred_width) {
    // Qt's default limit of 32,767 characters would cut a long value or a long paste without a
    // word; the field keeps whatever it is given.
    setMaxLength(std::numeric_limits<int>::max());
    setText(text);
    setCursorPosition(0);
}

QSize FieldLineEdit::sizeHint() const {
    return {preferred_width_, QLineEdit::sizeHint().height()};
}

bool FieldLineEdit::event(QEvent* event) {
    // Measured on Qt 6: an editable QLineEdit claims Ctrl+Z and the redo keys even with nothing
    // to undo, so the window's shortcut would never fire while a field has the focus. Left
    // unclaimed, they reach the window's history, which takes in this field's typing first.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        if (is_history_key(*static_cast<QKeyEvent*>(event))) {
            event->ignore();
            return false;
        }
    }
    return QLineEdit::event(event);
}

void FieldLineEdit::focusInEvent(QFocusEvent* event) {
    // The field's own undo starts with this visit: what it could take back from an earlier
    // visit is in the window's history already, and undoing it here would do so twice. Setting
    // the same text clears the stack without a textChanged.
    // The selection stays: "转到" selects the text before the window is active again, and the
    // focus comes in only then.
    const int cursor = cursorPosition();
    const int selection_start = selectionStart();
    const auto selection_length = static_cast<int>(selectedText().size());
    setText(text());
    if (selection_start >= 0) {
        // Ending where the cursor was, as the user or the code left it.
        if (cursor == selection_start) {
            setSelection(selection_start + selection_length, -selection_length);
        } else {
            setSelection(selection_start, selection_length);
        }
    } else {
        setCursorPosition(cursor);
    }
    QLineEdit::focusInEvent(event);
    Q_EMIT focus_entered();
}

void FieldLineEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    Q_EMIT focus_left();
}

InfoMark::InfoMark(QString description, QWidget* parent)
    : QLabel(QStringLiteral("ℹ️"), parent), description_(std::move(description)) {
    setFont(ui_font(12));
    setObjectName(QStringLiteral("infoMark"));
    setFixedWidth(20);
    set_color(this, QPalette::WindowText, pick(INFO_MARK));
    setAccessibleName(description_);
}

void InfoMark::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    show_tooltip(description_, this);
}

void recolor_fields(QWidget* root, Mode mode) {
    for (auto* header : root->findChildren<QWidget*>(QStringLiteral("groupHeader"))) {
        set_color(header, QPalette::Window, pick(HEADER_STRIP, mode));
    }
    for (auto* hint : root->findChildren<QWidget*>(QStringLiteral("listHint"))) {
        set_color(hint, QPalette::WindowText, pick(HINT_TEXT, mode));
    }
    for (auto* mark : root->findChildren<QWidget*>(QStringLiteral("infoMark"))) {
        set_color(mark, QPalette::WindowText, pick(INFO_MARK, mode));
    }
}

QWidget* show_tooltip(const QString& text, QWidget* widget) {
    // Parented to the mark, so the tip goes with it when the panel is rebuilt; its pending
    // close is bound to the tip itself and dies with it.
    auto* tip = new QLabel(text, widget, Qt::ToolTip | Qt::FramelessWindowHint);
    tip->setAttribute(Qt::WA_DeleteOnClose);
    tip->setWordWrap(true);
    tip->setMargin(5);
    tip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    tip->setAccessibleName(text);
    // A word-wrapped label left to size itself takes Qt's guess at a pleasing shape, which
    // broke "机器人的QQ号码" over two lines 75 px wide. So the width is set: the text's own
    // when it fits in 300 px, else 300 px and the text wraps there.
    tip->ensurePolished();
    const int text_width = std::min(
        static_cast<int>(std::ceil(QFontMetricsF(tip->font()).size(0, text).width())), 300);
    tip->setFixedWidth(text_width + 2 * tip->margin());
    tip->setFixedHeight(tip->heightForWidth(tip->width()));
    const QPoint origin = widget->mapToGlobal(widget->contentsRect().topLeft());
    tip->move(origin + QPoint(25, 25));
    tip->show();
    tip->raise();
    QTimer::singleShot(3000, tip, &QWidget::close);
    return tip;
}

}  // namespace velmoro::ui
