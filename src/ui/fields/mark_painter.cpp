/*
 * Draws the changed, invalid and notice marks on fields and offers the way back to the saved
 * value. The setters fetch or make a Mark in marks_ and pass it to update_mark when its value
 * differs; that call adds or removes the button and the label and asks the block to repaint. The
 * bar and the border are not widgets: an event filter on the block sees its paint events, and
 * paint_block draws them from the same marks_. Entries can outlive their editors, so lookups by
 * path go through is_live. A revert is signalled as revert_requested, and the value is left to the
 * receiver.
 */
#include "ui/fields/mark_painter.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/common/appearance.h"
#include "ui/common/buttons.h"
#include "ui/common/ui_support.h"
#include "ui/fields/field_editor.h"
#include "ui/fields/finding_line.h"

namespace velmoro::ui {

using document::dotted;
using document::Path;

namespace {

// Compares pointers, which also finds a nested layout, since itemAt returns the layout itself as
// the item. When the item is missing the last index comes back, so a caller that inserts at the
// result plus one appends: with 3 items, 2 + 1 = 3.
int index_in(QLayout* layout, const QLayoutItem* item) {
    for (int i = 0; i < layout->count(); ++i) {
        if (layout->itemAt(i) == item) {
            return i;
        }
    }
    return layout->count() - 1;
}

// The comparison matters because paint_block calls this while painting: setPalette asks for
// another paint, so setting it unconditionally there could keep the label repainting without end.
void set_text_color(QWidget* widget, const QColor& color) {
    if (widget->palette().color(QPalette::WindowText) != color) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, color);
        widget->setPalette(palette);
    }
}

}  // namespace

// The widgets are held by QPointer and read as null once Qt has deleted them. line and row have no
// such guard, so use them after is_live has accepted the mark or, as paint_block does, after
// checking that outer still exists.
struct MarkPainter::Mark {
    QPointer<FieldEditor> field;  // the editor the mark was made for
    QPointer<QWidget> editor;     // what takes the focus: the entry, text box or check box
    QPointer<QWidget> outer;      // what stands in the row: the editor, or its text frame
    QPointer<QWidget> block;      // the container whose layout holds the row, and paints the marks
    QBoxLayout* line = nullptr;   // the editor's own line
    QBoxLayout* row = nullptr;    // the field's row: caption, line and the reason under it
    bool changed = false;
    QString reason;
    QString notice;
    QPointer<QPushButton> revert_button;
    QPointer<QLabel> reason_label;  // the line under the field: the reason, else the notice
};

MarkPainter::MarkPainter(EditorLookup editors, QObject* parent)
    : QObject(parent), editors_(std::move(editors)) {}

// Defaulted here rather than in the header, because destroying marks_ needs the complete Mark.
MarkPainter::~MarkPainter() = default;

void MarkPainter::clear_marks() {
    // Dead entries go first: update_mark uses the mark's editor, line and block without checking
    // them.
    std::erase_if(marks_, [&](const auto& entry) { return !is_live(entry.first, entry.second); });
    for (auto& [path, mark] : marks_) {
        if (mark.changed || !mark.reason.isEmpty() || !mark.notice.isEmpty()) {
            mark.changed = false;
            mark.reason.clear();
            mark.notice.clear();
            update_mark(path, mark);
        }
    }
}

FieldEditor* MarkPainter::editor(const Path& path) const {
    return editors_(path);
}

// Returns the field's live mark, making an empty one if needed, or nullptr when the field has no
// editor or its editor is not yet in a row. The pointer stays good while other marks are added,
// since std::map does not move its entries.
MarkPainter::Mark* MarkPainter::mark_for(const Path& path) {
    if (auto found = marks_.find(path); found != marks_.end() && is_live(path, found->second)) {
        return &found->second;
    }
    FieldEditor* shown = editor(path);
    if (shown == nullptr || shown->place().line == nullptr || shown->place().row == nullptr ||
        shown->outer()->parentWidget() == nullptr) {
        return nullptr;
    }
    Mark mark;
    mark.field = shown;
    mark.editor = shown->focus_widget();
    mark.outer = shown->outer();
    mark.block = mark.outer->parentWidget();
    mark.line = shown->place().line;
    mark.row = shown->place().row;
    // Fields of one block share this filter. Qt keeps one installation per filter object, so
    // repeated calls do not paint the marks twice.
    mark.block->installEventFilter(this);
    // A dead mark may still stand under this path; insert_or_assign overwrites it, where emplace
    // would keep it.
    return &marks_.insert_or_assign(path, std::move(mark)).first->second;
}

bool MarkPainter::is_live(const Path& path, const Mark& mark) const {
    // A mark belongs to the editor it was made for: once its page is gone, or the category was
    // built anew, the field's editor is another one, and the mark is left behind.
    return mark.field && mark.field == editors_(path);
}

const MarkPainter::Mark* MarkPainter::find(const Path& path) const {
    const auto found = marks_.find(path);
    return found != marks_.end() && is_live(path, found->second) ? &found->second : nullptr;
}

void MarkPainter::set_changed(const Path& path, bool changed) {
    if (!changed && find(path) == nullptr) {
        return;  // the usual keystroke in an unchanged field: nothing to find or undo
    }
    // Going through mark_for before comparing means a new editor starts from changed = false, so
    // setting true on it takes effect even if an earlier editor of the field was already marked.
    if (Mark* mark = mark_for(path); mark != nullptr && mark->changed != changed) {
        mark->changed = changed;
        update_mark(path, *mark);
        if (FieldEditor* shown = editor(path)) {
            shown->changed_shown(changed);
        }
    }
}

void MarkPainter::set_invalid(const Path& path, const QString& reason) {
    if (reason.isEmpty() && find(path) == nullptr) {
        return;
    }
    if (Mark* mark = mark_for(path); mark != nullptr && mark->reason != reason) {
        mark->reason = reason;
        update_mark(path, *mark);
    }
}

void MarkPainter::set_notice(const Path& path, const QString& notice) {
    if (notice.isEmpty() && find(path) == nullptr) {
        return;
    }
    if (Mark* mark = mark_for(path); mark != nullptr && mark->notice != notice) {
        mark->notice = notice;
        update_mark(path, *mark);
    }
}

bool MarkPainter::is_changed(const Path& path) const {
    const Mark* mark = find(path);
    return mark != nullptr && mark->changed;
}

QString MarkPainter::invalid_reason(const Path& path) const {
    const Mark* mark = find(path);
    return mark == nullptr ? QString() : mark->reason;
}

QString MarkPainter::notice(const Path& path) const {
    const Mark* mark = find(path);
    return mark == nullptr ? QString() : mark->notice;
}

QPushButton* MarkPainter::revert_button(const Path& path) const {
    const Mark* mark = find(path);
    return mark == nullptr ? nullptr : mark->revert_button.data();
}

// Brings the widgets in line with the mark's values and can be repeated: what is needed and
// missing is made, what is there and no longer needed is removed. The mark must be live.
void MarkPainter::update_mark(const Path& path, Mark& mark) {
    if (mark.changed && !mark.revert_button) {
        auto* button = new FlatButton(QStringLiteral("还原"), Qt::AlignCenter, mark.block);
        button->setObjectName(QStringLiteral("revertButton"));
        button->setFixedSize(44, 24);
        button->setToolTip(QStringLiteral("还原为上次加载或保存的值"));
        // Named with its field, so that a screen reader tells one "还原" from the next.
        button->setAccessibleName(QStringLiteral("还原 ") + qs(dotted(path)));
        button->setAccessibleDescription(qs(dotted(path)) + QStringLiteral(" 还原"));
        mark.line->insertWidget(mark.line->indexOf(mark.outer) + 1, button, 0, Qt::AlignVCenter);
        // Right after its field in Tab order, not after every field of the page.
        QWidget::setTabOrder(mark.editor, button);
        connect(button, &QPushButton::clicked, this,
                [this, path] { Q_EMIT revert_requested(path); });
        button->show();
        mark.revert_button = button;
        // Lets eventFilter offer the context menu. The filter stays on the editor after the button
        // goes, which is why eventFilter tests changed again.
        mark.editor->installEventFilter(this);
    } else if (!mark.changed && mark.revert_button) {
        // Deleted later: the change may come from this very button's click.
        mark.revert_button->hide();
        mark.revert_button->deleteLater();
        mark.revert_button = nullptr;
    }

    // A screen reader hears why the field's text does not convert, beside its path.
    describe_field(mark.editor, path, mark.reason);

    // One label serves both texts. With reason "A" and notice "B" it reads A; once the reason is
    // cleared, the next update turns the same label to B.
    const QString& line = mark.reason.isEmpty() ? mark.notice : mark.reason;
    if (!line.isEmpty()) {
        if (!mark.reason_label) {
            auto* label = new QLabel(mark.block);
            label->setTextFormat(Qt::PlainText);
            label->setFont(ui_font(12));
            label->setWordWrap(true);
            label->setContentsMargins(mark.line->contentsMargins().left(), 0, 0, 5);
            mark.row->insertWidget(index_in(mark.row, mark.line) + 1, label);
            label->show();
            mark.reason_label = label;
        }
        mark.reason_label->setObjectName(mark.reason.isEmpty() ? QStringLiteral("kindNotice")
                                                               : QStringLiteral("invalidReason"));
        set_text_color(mark.reason_label, pick(mark.reason.isEmpty() ? NOTICE_TEXT : WARNING_TEXT));
        mark.reason_label->setText(line);
    } else if (mark.reason_label) {
        // The QPointer becomes null with the delete, so a later reason or notice makes a new
        // label.
        delete mark.reason_label;
    }
    // The bar and the border are painted on the block, so changing the child widgets alone would
    // not refresh them.
    mark.block->update();
}

QMenu* MarkPainter::context_menu(const Path& path) {
    FieldEditor* shown = editor(path);
    QMenu* menu = shown != nullptr ? shown->context_menu() : new QMenu;
    if (is_changed(path)) {
        if (!menu->isEmpty()) {
            menu->addSeparator();
        }
        QAction* action = menu->addAction(QStringLiteral("还原"));
        action->setObjectName(QStringLiteral("revertAction"));
        connect(action, &QAction::triggered, this, [this, path] { Q_EMIT revert_requested(path); });
    }
    return menu;
}

bool MarkPainter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        paint_block(static_cast<QWidget*>(watched));
    } else if (event->type() == QEvent::ContextMenu) {
        // A dead mark cannot match, as its editor is null. exec runs its own event loop, in which
        // the revert may already be handled and marks_ altered; returning straight afterwards
        // avoids stepping the loop on from there.
        for (const auto& [path, mark] : marks_) {
            if (mark.editor == watched && mark.changed) {
                QMenu* menu = context_menu(path);
                menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
                delete menu;
                // Consumes the event, or the editor would open its own menu as a second one.
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

// Runs from the event filter, ahead of the block's own paint handling; the event then goes on to
// the block as usual.
void MarkPainter::paint_block(QWidget* block) {
    QPainter painter(block);
    painter.setRenderHint(QPainter::Antialiasing);
    const Mode mode = current_mode();
    for (const auto& [path, mark] : marks_) {
        if (mark.block != block || !mark.outer) {
            continue;
        }
        if (mark.changed) {
            const QRect row = mark.row->geometry();
            // In the block's coordinates, like the row's geometry. With outer at x = 12 and a row
            // at y = 100 of height 40, the bar covers x 5 to 8 and y 103 to 137.
            const QRectF bar(mark.outer->x() - 7, row.top() + 3, 3, row.height() - 6);
            painter.setPen(Qt::NoPen);
            painter.setBrush(pick(CHANGED_MARK, mode));
            painter.drawRoundedRect(bar, 1.5, 1.5);
        }
        if (!mark.reason.isEmpty()) {
            // The editor may sit deeper than the block, inside a text frame, so its position is
            // mapped. The border lies 2 pixels outside: a 200 x 24 editor gets a 204 x 28 outline.
            const QRect editor(mark.editor->mapTo(block, QPoint(0, 0)), mark.editor->size());
            painter.setPen(QPen(pick(WARNING_TEXT, mode), 2.0));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(editor).adjusted(-2, -2, 2, 2), 3, 3);
        }
        if (mark.reason_label) {
            // update_mark colours the label when the mark changes; doing it here too lets an
            // existing label follow a change of mode at the next paint.
            set_text_color(mark.reason_label,
                           pick(mark.reason.isEmpty() ? NOTICE_TEXT : WARNING_TEXT, mode));
        }
    }
}

}  // namespace velmoro::ui
