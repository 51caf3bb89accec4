#include "ui/scrollable_text_frame.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace velmoro::ui {

ScrollableTextFrame::ScrollableTextFrame(const QString& text, int height, int width,
                                         QWidget* parent)
    : QFrame(parent), text_box_(new QPlainTextEdit(this)), preferred_width_(width) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(text_box_);
    text_box_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text_box_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text_box_->setFixedHeight(height);
    text_box_->setTabChangesFocus(true);
    text_box_->setPlainText(text);
    text_box_->installEventFilter(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    update_var();
    // The holder follows every change of the text, however it was made: typing, pasting with
    // the mouse, dropping, undo. Mirroring only on key release would let a save right after a
    // mouse paste report success without the pasted text.
    connect(text_box_, &QPlainTextEdit::textChanged, this, &ScrollableTextFrame::update_var);
}

QString ScrollableTextFrame::get() const {
    return text_box_->toPlainText();
}

void ScrollableTextFrame::set(const QString& text) {
    text_box_->setPlainText(text);
    update_var();
}

void ScrollableTextFrame::update_var() {
    text_var_->text = get().toStdString();
}

QSize ScrollableTextFrame::sizeHint() const {
    return {preferred_width_, QFrame::sizeHint().height()};
}

bool ScrollableTextFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text_box_ && event->type() == QEvent::FocusOut) {
        Q_EMIT focus_left();
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace velmoro::ui
