#pragma once
// The window's side of the undo history: what the fields report goes into the history, and an
// undone or redone step goes back into the session's fields; the field is then brought into
// view, which is a request of its own: the value changes whether or not its page was built.
//
// Ctrl+Z first takes in the typing of the field being edited, as one step, and undoes it; then
// it goes back field by field across categories. Ctrl+Shift+Z and Ctrl+Y redo. The text fields
// leave these keys to the window (their own finer undo stays in the right-click menu and on
// Alt+Backspace, limited to the current visit), so pressing Ctrl+Z again and again never loses
// typed text: it is a step before it is undone, and Ctrl+Y brings it back.

#include <QObject>
#include <optional>
#include <string>
#include <vector>

#include "document/path.h"
#include "editing/edit_history.h"

namespace velmoro::editing {
class EditingSession;
}

namespace velmoro::ui {

class FileOperations;

class UndoSteps : public QObject {
    Q_OBJECT
  public:
    /// Steps over `session`'s fields, saved by `files` when auto-save is on.
    UndoSteps(editing::EditingSession& session, FileOperations& files);

    // --- What the fields report ---
    /// A text field's editor got the focus: its edit starts at what its holder keeps.
    void field_entered(const document::Path& path);
    /// The focus left a text field: its typing, if any, becomes a step.
    void field_left(const document::Path& path);
    /// The user toggled a box (not a value put there by a "还原" or an undo).
    void box_toggled(const document::Path& path, bool on);
    /// A step made whole elsewhere: a "还原", a setting from a backup.
    void record(editing::EditStep step);

    // --- Going back and forth ---
    /// False, saying so on the status line, when there was nothing to undo or redo.
    bool undo();
    bool redo();
    /// "恢复此项": puts a backup's value into the field at `path` as an edit (undoable, saved
    /// like any edit). False, with the reason on the status line, when the editor's tree no
    /// longer holds the setting as that kind of value.
    bool restore_item(const document::Path& path, const editing::FieldHolder& content);
    /// "改为 {value}" of a check's finding: puts `text` into the field at `path` as an edit, one
    /// step, saved like any edit. False when there is no such field.
    bool apply_fix(const document::Path& path, const std::string& text);
    /// Forgets every step: the session's fields were made anew (a reload, restore or import
    /// that loaded), which it follows by itself.
    void clear();

    [[nodiscard]] const editing::EditHistory& history() const { return history_; }

  Q_SIGNALS:
    /// The field at `path` took the step: it is to be brought into view and focused.
    void field_to_show(const document::Path& path);
    void status_changed(const QString& text);

  private:
    /// Takes in the typing of the field being edited, the focus staying there.
    void take_in_focused();
    /// Puts the step's contents, asks for its field to be shown and saves it when auto-save is
    /// on.
    bool apply(const std::optional<editing::StepToApply>& step);
    /// Puts `puts`, asks for `focus` to be shown, saves when auto-save is on and says `status`
    /// unless that save failed.
    void put(const document::Path& focus, const std::vector<editing::FieldPut>& puts,
             const std::string& status);
    [[nodiscard]] const editing::FieldHolder* holder(const document::Path& path) const;

    editing::EditingSession& session_;
    FileOperations& files_;
    editing::EditHistory history_;
    std::optional<document::Path> focused_path_;
};

}  // namespace velmoro::ui
