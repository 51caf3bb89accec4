#pragma once
// The field editors: one class per kind of field, behind one interface, so that the builder,
// the marks and the window treat every editor alike and a new kind is one class and one line
// in the builder.
//
// An editor shows its field's content and reports what the user does; it keeps nothing of its
// own. The content lives in the editing session, which pushes every change back through
// show_content, the editor's own setter: a multi-line text keeps each line break's spelling
// ("\r\n", a lone "\r", U+2028, U+2029) only through its frame's set().
//
//     FieldEditor* editor = new LineFieldEditor(text, width, true, parent);
//     connect(editor, &FieldEditor::edited, [&] { session.set_content(path, editor->content()); });

#include <QObject>
#include <QString>
#include <cstddef>

#include "editing/field_registry.h"

class QBoxLayout;
class QCheckBox;
class QMenu;
class QWidget;

namespace velmoro::ui {

class FieldLineEdit;
class ScrollableTextFrame;

class FieldEditor : public QObject {
    Q_OBJECT
  public:
    /// Where the builder laid the editor out: the row (caption, line, the reason under it) and
    /// the line that holds the editor, where a changed mark's "还原" goes beside it.
    struct Place {
        QBoxLayout* row = nullptr;
        QBoxLayout* line = nullptr;
    };

    /// The widget that takes the keyboard focus: the entry, the text box, the check box.
    [[nodiscard]] virtual QWidget* focus_widget() const = 0;
    /// The widget that stands in the line, beside which the marks are drawn.
    [[nodiscard]] virtual QWidget* outer() const = 0;
    /// What the editor shows now, as the field's content.
    [[nodiscard]] virtual editing::FieldHolder content() const = 0;
    /// Shows `content`, without reporting it as an edit.
    virtual void show_content(const editing::FieldHolder& content) = 0;
    /// A new menu (the caller owns it) with the editor's own entries: cut, copy, paste, its
    /// own undo within this visit; empty for an editor that has none.
    [[nodiscard]] virtual QMenu* context_menu() const;
    /// Selects the whole text, as Tab does when it enters a field, so that typing replaces it.
    virtual void select_all() {}
    /// The field's changed mark came or went: an editor that marks parts of itself follows.
    virtual void changed_shown(bool /*changed*/) {}
    /// Whether the editor shows the findings about its list's items beside them itself.
    [[nodiscard]] virtual bool shows_item_findings() const { return false; }

    void set_place(Place place) { place_ = place; }
    [[nodiscard]] const Place& place() const { return place_; }

  Q_SIGNALS:
    /// The editor got the keyboard focus: where an edit starts, for the undo history.
    void entered();
    /// The user changed what the editor shows (a keystroke, a paste, a toggle).
    void edited();
    /// The user is done with the field for now: the focus left it, or a box was toggled.
    void left();
    /// A line for the status bar about what the user just did ("已添加 3 项，跳过 1 项").
    void status(const QString& text);

  protected:
    /// Becomes a child of `widget`, and goes with it.
    explicit FieldEditor(QWidget* widget);

  private:
    Place place_;
};

/// A one-line entry: numbers, date-times and short texts.
class LineFieldEditor final : public FieldEditor {
    Q_OBJECT
  public:
    /// `width` is the entry's preferred width; a `fixed` one keeps it, else it stretches.
    LineFieldEditor(const QString& text, int width, bool fixed, QWidget* parent);

    [[nodiscard]] QWidget* focus_widget() const override;
    [[nodiscard]] QWidget* outer() const override;
    [[nodiscard]] editing::FieldHolder content() const override;
    void show_content(const editing::FieldHolder& content) override;
    [[nodiscard]] QMenu* context_menu() const override;
    void select_all() override;

  private:
    LineFieldEditor(FieldLineEdit* entry, bool fixed);

    FieldLineEdit* entry_;
};

/// A multi-line text, in a ScrollableTextFrame `height` pixels high.
class TextFieldEditor : public FieldEditor {
    Q_OBJECT
  public:
    TextFieldEditor(const QString& text, int height, QWidget* parent);

    [[nodiscard]] QWidget* focus_widget() const override;
    [[nodiscard]] QWidget* outer() const override;
    [[nodiscard]] editing::FieldHolder content() const override;
    void show_content(const editing::FieldHolder& content) override;
    [[nodiscard]] QMenu* context_menu() const override;
    void select_all() override;

  private:
    explicit TextFieldEditor(ScrollableTextFrame* frame);

    ScrollableTextFrame* frame_;
};

/// A list's JSON text: a multi-line text sized by the list's number of elements.
class ListFieldEditor final : public TextFieldEditor {
    Q_OBJECT
  public:
    ListFieldEditor(const QString& text, std::size_t elements, QWidget* parent);
};

/// A check box for a boolean, labelled `label`. A toggle is an edit done at once: it reports
/// entered, edited and left in turn.
class CheckFieldEditor final : public FieldEditor {
    Q_OBJECT
  public:
    CheckFieldEditor(const QString& label, bool checked, QWidget* parent);

    [[nodiscard]] QWidget* focus_widget() const override;
    [[nodiscard]] QWidget* outer() const override;
    [[nodiscard]] editing::FieldHolder content() const override;
    void show_content(const editing::FieldHolder& content) override;

  private:
    CheckFieldEditor(QCheckBox* box, bool checked);

    QCheckBox* box_;
};

}  // namespace velmoro::ui
