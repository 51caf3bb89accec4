#pragma once
// Keeps the marks of the fields and categories current: a field's changed mark follows every
// keystroke, its invalid mark comes when the focus leaves text that does not convert and goes as
// soon as the text converts again; save, reload and restore clear what they settle. Also puts
// back the value last loaded or saved, for one field or a whole category.

#include <QObject>
#include <functional>
#include <optional>
#include <string>

#include "document/config_value.h"
#include "document/path.h"
#include "editing/edit_history.h"
#include "editing/field_registry.h"
#include "editing/field_state.h"
#include "ui/fields/mark_painter.h"

namespace velmoro::ui {

class CategoryPanel;

class MarkKeeper : public QObject {
    Q_OBJECT
  public:
    /// The value at a path as last loaded or saved; nullptr when there was none.
    using SavedValue = std::function<const document::ConfigValue*(const document::Path&)>;

    MarkKeeper(const editing::FieldRegistry& registry, SavedValue saved_value,
               MarkPainter::EditorLookup editors, CategoryPanel* categories,
               QObject* parent = nullptr);

    /// The field's holder changed (a keystroke, a toggle, a paste).
    void field_edited(const document::Path& path);
    /// The focus left the field: text that does not convert gets its invalid mark.
    void field_left(const document::Path& path);
    /// Gives the field its invalid mark now, when its text does not convert; true if it got one.
    bool show_invalid(const document::Path& path);
    /// The panel now shows `category` on a page built anew, each field with what its holder
    /// keeps: its marks come back with it. (A page that waited kept its marks.)
    void category_shown(const std::string& category);
    /// Every field holds what was last loaded or saved: after a save, or a reload that loaded.
    /// A float field whose text reads otherwise is given the text of the value saved.
    void all_saved();

    /// Puts back the value last loaded or saved into the field (its editor, when it has one).
    void revert(const document::Path& path);
    /// Puts `content` into the field: into its editor when it has one, on the page shown or a
    /// waiting one (which passes it on to the holder as typing does), else into its holder.
    void put_into_field(const document::Path& path, const editing::FieldHolder& content);
    /// True while put_into_field puts a content: a box toggled then was not toggled by the user.
    [[nodiscard]] bool putting() const { return putting_; }
    /// The same for every field of `category` that differs.
    void revert_category(const std::string& category);

    [[nodiscard]] MarkPainter& marks() { return marks_; }
    [[nodiscard]] const editing::FieldMarkState& state() const { return state_; }

  Q_SIGNALS:
    /// Each "还原" made, as one step for the undo history.
    void step_made(const editing::EditStep& step);

  private:
    void show(const document::Path& path);
    /// revert() without its step: the field's content before and after; nothing when the
    /// field has no value to go back to.
    std::optional<editing::FieldChange> put_back(const document::Path& path);
    void show_category_marks(const std::string& category);

    const editing::FieldRegistry& registry_;
    SavedValue saved_value_;
    CategoryPanel* categories_;
    MarkPainter marks_;
    editing::FieldMarkState state_;
    bool putting_ = false;
};

}  // namespace velmoro::ui
