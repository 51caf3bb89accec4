#include "ui/fields/scrollable_text_frame.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <utility>

#include "ui/common/shortcuts.h"

namespace velmoro::ui {

namespace {

constexpr QChar BLOCK_SEPARATOR = QChar::ParagraphSeparator;

/// What the document turns into a block separator, at `at` in `text`: "\r\n" (as one), "\r",
/// "\n", U+2029, and the two frame marks U+FDD0 and U+FDD1. Empty when none starts there.
QStringView break_at(const QString& text, qsizetype at) {
    const QChar ch = text.at(at);
    if (ch == u'\r' && at + 1 < text.size() && text.at(at + 1) == u'\n') {
        return QStringView(text).mid(at, 2);
    }
    if (ch == u'\n' || ch == u'\r' || ch == BLOCK_SEPARATOR || ch == QChar(0xFDD0) ||
        ch == QChar(0xFDD1)) {
        return QStringView(text).mid(at, 1);
    }
    return {};
}

}  // namespace

ScrollableTextFrame::ScrollableTextFrame(const QString& text, int height, int width,
                                         QWidget* parent)
    : QFrame(parent), text_box_(new QPlainTextEdit(this)), preferred_width_(width) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(text_box_);
    text_box_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text_box_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text_box_->setFixedHeight(height);
    text_box_->installEventFilter(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    set(text);
    // The holder follows every change of the text, however it was made: typing, pasting with
    // the mouse, dropping, undo. Mirroring only on key release would let a save right after a
    // mouse paste report success without the pasted text.
    connect(text_box_->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int) { follow_change(position); });
}

QString ScrollableTextFrame::get() const {
    QString text;
    text.reserve(shown_.size() + static_cast<qsizetype>(breaks_.size()));
    std::size_t next_break = 0;
    for (const QChar ch : shown_) {
        if (ch == BLOCK_SEPARATOR && next_break < breaks_.size()) {
            text += breaks_[next_break++];
        } else {
            text += ch;
        }
    }
    return text;
}

void ScrollableTextFrame::set(const QString& text) {
    // The document reports the new text as one change; it is taken whole below instead.
    replacing_ = true;
    text_box_->setPlainText(text);
    replacing_ = false;
    start_from(text);
}

void ScrollableTextFrame::update_var() {
    text_var_->text = get().toStdString();
}

void ScrollableTextFrame::start_from(const QString& text) {
    shown_ = text_box_->document()->toRawText();
    breaks_.clear();
    // Walk the given text beside the document's: each block separator of the document stands
    // for the next line break of the text.
    qsizetype at = 0;
    for (const QChar ch : shown_) {
        if (at >= text.size()) {
            break;
        }
        if (ch == BLOCK_SEPARATOR) {
            QStringView spelled = break_at(text, at);
            if (spelled.isEmpty()) {
                spelled = QStringView(text).mid(at, 1);
            }
            breaks_.push_back(spelled.toString());
            at += spelled.size();
        } else {
            ++at;
        }
    }
    // Nothing has been edited: the holder is the text as given, whatever the walk found.
    text_var_->text = text.toStdString();
}

void ScrollableTextFrame::follow_change(int position) {
    if (replacing_) {
        return;
    }
    const QString now = text_box_->document()->toRawText();
    // The change as the characters that differ: a change of formatting alone differs in none
    // and touches no line break. Where text repeats around the change, `position` says on
    // which side of the repeat it was made.
    const qsizetype shorter = std::min(shown_.size(), now.size());
    qsizetype prefix = 0;
    while (prefix < shorter && shown_.at(prefix) == now.at(prefix)) {
        ++prefix;
    }
    prefix = std::min<qsizetype>(prefix, std::max(position, 0));
    qsizetype suffix = 0;
    while (suffix < shorter - prefix &&
           shown_.at(shown_.size() - 1 - suffix) == now.at(now.size() - 1 - suffix)) {
        ++suffix;
    }
    if (prefix == shown_.size() - suffix && prefix == now.size() - suffix) {
        return;  // nothing but formatting changed
    }
    const auto breaks_in = [](QStringView text) {
        return static_cast<std::ptrdiff_t>(std::count(text.begin(), text.end(), BLOCK_SEPARATOR));
    };
    const QStringView before(shown_);
    const QStringView after(now);
    const std::ptrdiff_t first = breaks_in(before.first(prefix));
    const std::ptrdiff_t gone = breaks_in(before.sliced(prefix, shown_.size() - suffix - prefix));
    const std::ptrdiff_t come = breaks_in(after.sliced(prefix, now.size() - suffix - prefix));
    const auto start = breaks_.begin() + std::min<std::ptrdiff_t>(first, std::ssize(breaks_));
    const auto stop = start + std::min<std::ptrdiff_t>(gone, breaks_.end() - start);
    breaks_.insert(breaks_.erase(start, stop), static_cast<std::size_t>(come),
                   QStringLiteral("\n"));
    shown_ = now;
    update_var();
}

QSize ScrollableTextFrame::sizeHint() const {
    return {preferred_width_, QFrame::sizeHint().height()};
}

bool ScrollableTextFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text_box_ && event->type() == QEvent::FocusIn) {
        // As in FieldLineEdit: the box's own undo covers this visit only.
        text_box_->document()->clearUndoRedoStacks();
        Q_EMIT focus_entered();
    }
    if (watched == text_box_ && event->type() == QEvent::FocusOut) {
        Q_EMIT focus_left();
    }
    // Ctrl+Z and the redo keys go to the window's history (see FieldLineEdit::event).
    if (watched == text_box_ &&
        (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        is_history_key(*static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    // Tab and Shift+Tab move to the next or previous field, as everywhere else in a form: the
    // box is one field among many, and a keyboard user must not be caught in it. Ctrl+Tab
    // types the tab a prompt may want.
    if (watched == text_box_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool control = key->modifiers().testFlag(Qt::ControlModifier);
        if (key->key() == Qt::Key_Tab && control && !key->modifiers().testFlag(Qt::ShiftModifier)) {
            text_box_->insertPlainText(QStringLiteral("\t"));
            return true;
        }
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && !control) {
            const bool back =
                key->key() == Qt::Key_Backtab || key->modifiers().testFlag(Qt::ShiftModifier);
            focusNextPrevChild(!back);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace velmoro::ui
