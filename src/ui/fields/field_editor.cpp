/*
 * Adapts three kinds of widget, a line entry, a framed text box and a check box, to the one
 * interface the rest of the program works with. A change in the widget comes out as edited, and a
 * listener then reads the new value with content(). The way back is show_content, which silences
 * the widget while it sets the value, so that a value coming in is not reported as an edit and
 * sent round again.
 */
#include "ui/fields/field_editor.h"

#include <QCheckBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include "ui/common/ui_support.h"
#include "ui/fields/field_editors.h"
#include "ui/fields/scrollable_text_frame.h"

namespace velmoro::ui {

FieldEditor::FieldEditor(QWidget* widget) : QObject(widget) {}

QMenu* FieldEditor::context_menu() const {
    // Empty, for an editor without entries of its own, such as the check box. The parent deletes
    // the menu with the widget at the latest.
    return new QMenu(focus_widget());
}

// The entry is made before delegating because the base class, initialised ahead of entry_, already
// needs it as its parent.
LineFieldEditor::LineFieldEditor(const QString& text, int width, bool fixed, QWidget* parent)
    : LineFieldEditor(new FieldLineEdit(text, width, parent), fixed) {}

LineFieldEditor::LineFieldEditor(FieldLineEdit* entry, bool fixed)
    : FieldEditor(entry), entry_(entry) {
    if (fixed) {
        entry_->setFixedWidth(entry_->preferred_width());
    }
    connect(entry_, &QLineEdit::textChanged, this, &FieldEditor::edited);
    connect(entry_, &FieldLineEdit::focus_entered, this, &FieldEditor::entered);
    connect(entry_, &FieldLineEdit::focus_left, this, &FieldEditor::left);
}

QWidget* LineFieldEditor::focus_widget() const {
    return entry_;
}

QWidget* LineFieldEditor::outer() const {
    return entry_;
}

editing::FieldHolder LineFieldEditor::content() const {
    return {entry_->text().toStdString(), false};
}

void LineFieldEditor::show_content(const editing::FieldHolder& content) {
    // setText emits textChanged, which is connected to edited; the block ends with this scope.
    const QSignalBlocker quiet(entry_);
    entry_->setText(qs(content.text));
}

QMenu* LineFieldEditor::context_menu() const {
    return entry_->createStandardContextMenu();
}

void LineFieldEditor::select_all() {
    entry_->selectAll();
}

TextFieldEditor::TextFieldEditor(const QString& text, int height, QWidget* parent)
    : TextFieldEditor(new ScrollableTextFrame(text, height, 550, parent)) {}

TextFieldEditor::TextFieldEditor(ScrollableTextFrame* frame) : FieldEditor(frame), frame_(frame) {
    // After the frame's own connection to the document, which follows the line breaks.
    connect(frame_->text_box(), &QPlainTextEdit::textChanged, this, &FieldEditor::edited);
    connect(frame_, &ScrollableTextFrame::focus_entered, this, &FieldEditor::entered);
    connect(frame_, &ScrollableTextFrame::focus_left, this, &FieldEditor::left);
}

QWidget* TextFieldEditor::focus_widget() const {
    return frame_->text_box();
}

QWidget* TextFieldEditor::outer() const {
    return frame_;
}

editing::FieldHolder TextFieldEditor::content() const {
    return {frame_->get().toStdString(), false};
}

void TextFieldEditor::show_content(const editing::FieldHolder& content) {
    // Through the frame's own setter: the box alone would spell every line break "\n".
    const QSignalBlocker quiet(frame_->text_box());
    frame_->set(qs(content.text));
}

QMenu* TextFieldEditor::context_menu() const {
    return frame_->text_box()->createStandardContextMenu();
}

void TextFieldEditor::select_all() {
    frame_->text_box()->selectAll();
}

// Three elements give 3 * 20 + 40 = 100 pixels, five give 140, and eight or more stay at 200.
ListFieldEditor::ListFieldEditor(const QString& text, std::size_t elements, QWidget* parent)
    : TextFieldEditor(text, list_text_height(elements), parent) {}

CheckFieldEditor::CheckFieldEditor(const QString& label, bool checked, QWidget* parent)
    : CheckFieldEditor(new QCheckBox(label, parent), checked) {}

CheckFieldEditor::CheckFieldEditor(QCheckBox* box, bool checked) : FieldEditor(box), box_(box) {
    // Set before toggled is connected, so that a box that starts checked reports no edit.
    box_->setChecked(checked);
    connect(box_, &QCheckBox::toggled, this, [this] {
        // Focus alone is not reported for a box, so one toggle stands for a whole visit: entered
        // must come before edited, and left last.
        Q_EMIT entered();
        Q_EMIT edited();
        Q_EMIT left();
    });
}

QWidget* CheckFieldEditor::focus_widget() const {
    return box_;
}

QWidget* CheckFieldEditor::outer() const {
    return box_;
}

editing::FieldHolder CheckFieldEditor::content() const {
    // Only the checked half carries the value here; the text editors fill the text and leave
    // checked false.
    return {{}, box_->isChecked()};
}

void CheckFieldEditor::show_content(const editing::FieldHolder& content) {
    const QSignalBlocker quiet(box_);
    box_->setChecked(content.checked);
}

}  // namespace velmoro::ui
