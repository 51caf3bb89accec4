#pragma once
// Keeps the marks of the fields and categories current: a field's changed mark follows every
// change of its content in the editing session, whatever made it (typing, undo, "还原"), shown
// on its editor or not; its invalid mark comes when the focus leaves text that does not convert
// and goes as soon as the text converts again; save, reload and restore clear what they
// settle. Also puts back the value last loaded or saved, for one field or a whole category.

#include <QObject>
#include <optional>
#include <string>

#include "document/path.h"
#include "editing/edit_history.h"
#include "editing/field_state.h"
#include "ui/fields/mark_painter.h"

namespace velmoro::editing {
class EditingSession;
}

namespace velmoro::ui {

class CategoryPanel;

class MarkKeeper : public QObject {
    Q_OBJECT
  public:
    /// Marks `session`'s fields on the editors `editors` finds, and their categories in
    /// `categories`.
    MarkKeeper(editing::EditingSession& session, MarkPainter::EditorLookup editors,
               CategoryPanel* categories, QObject* parent = nullptr);

    /// The focus left the field: text that does not convert gets its invalid mark.
    void field_left(const document::Path& path);
    /// Gives the field its invalid mark now, when its text does not convert; true if it got one.
    bool show_invalid(const document::Path& path);
    /// The panel now shows `category` on a page built anew: the marks its fields carry are
    /// painted on their new editors. (A page that waited kept its marks.)
    void category_shown(const std::string& category);
    /// The editor of the field at `path` was just made: the marks the field carries are
    /// painted on it.
    void row_made(const document::Path& path);
    /// Every field holds what was last loaded or saved: after a save, or a reload that loaded.
    /// A float field whose text reads otherwise is given the text of the value saved.
    void all_saved();

    /// Puts back the value last loaded or saved into the field.
    void revert(const document::Path& path);
    /// The same for every field of `category` that differs.
    void revert_category(const std::string& category);

    [[nodiscard]] MarkPainter& marks() { return marks_; }
    [[nodiscard]] const editing::FieldMarkState& state() const { return state_; }

  Q_SIGNALS:
    /// Each "还原" made, as one step for the undo history.
    void step_made(const editing::EditStep& step);

  private:
    /// The session's field at `path` has a new content, which `differs` from the saved value
    /// or not.
    void content_changed(const document::Path& path, bool differs);
    void show(const document::Path& path);
    /// revert() without its step: the field's content before and after; nothing when the
    /// field has no value to go back to.
    std::optional<editing::FieldChange> put_back(const document::Path& path);
    void show_category_marks(const std::string& category);

    editing::EditingSession& session_;
    CategoryPanel* categories_;
    MarkPainter marks_;
    editing::FieldMarkState state_;
};

}  // namespace velmoro::ui
