#pragma once
// The user's edits as steps that can be undone and redone, across fields and categories.
//
// One step is one field's change as it was taken in: a burst of typing (taken in when the
// focus leaves the field), a check box toggle, a list text, a "还原" of a field, a "还原" of a
// category (one step over the fields it put back), a setting taken back from a backup. A step
// holds its fields' contents before and after, never the tree, so a thousand steps cost what
// their texts cost.
//
//     history.field_entered(path, field.holder);  // the editor got the focus
//     ... the user types; the session's field follows ...
//     history.field_left(path, field.holder);     // one step, when the content changed
//     if (auto step = history.undo()) {
//         // set_content of each of step->puts, show step->focus(), say step->status
//     }
//
// Reload, restore and import clear it (the file is then another one); saves do not.
//
// Our own rather than Qt's QUndoStack: a QUndoCommand's undo() and redo() act by themselves
// when pushed and popped, which would make the history a second place that changes fields;
// here a step only says what to put where, and the session's set_content does it. A step also
// keeps of its text only the part that differs (a long prompt is held once per step, not
// twice), the history is bounded in bytes as well as in steps, and it stays in the editing
// layer, which links Qt Core alone: QUndoStack is part of Qt Gui.

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "document/path.h"
#include "editing/field_registry.h"

namespace velmoro::editing {

enum class StepKind {
    Edit,            // typing taken in, a toggle, a list text
    RevertField,     // "还原" of one field
    RevertCategory,  // "还原" of a category: every field it put back, as one step
    FromBackup,      // "恢复此项": one setting's value from a backup
};

/// One field's content before and after a step.
struct FieldChange {
    document::Path path;
    FieldHolder before;
    FieldHolder after;
};

struct EditStep {
    StepKind kind = StepKind::Edit;
    std::vector<FieldChange> fields;  // in the order the step touched them
};

/// A content to put into the field at `path`.
struct FieldPut {
    document::Path path;
    FieldHolder content;
};

/// What an undo or a redo asks of the window: put each content into its field, show the
/// category of the first and focus it, and say `status` on the status line.
struct StepToApply {
    StepKind kind = StepKind::Edit;
    std::vector<FieldPut> puts;  // never empty
    std::string status;          // "已撤销: bot.nickname", "已重做: bot.nickname"

    [[nodiscard]] const document::Path& focus() const { return puts.front().path; }
};

/// Steps kept at most; the oldest go first.
inline constexpr std::size_t HISTORY_STEP_LIMIT = 1'000;
/// Bytes of content kept at most, so that a thousand replacements of a long prompt cannot grow
/// without bound. Measured: a thousand steps of typing in the longest text of the generated
/// 10,000-setting configuration (2.3 KB, growing to 4.3 KB) hold 3.1 MB, so this keeps a
/// thousand such steps in prompts five times as long. The newest step is kept whatever its size.
inline constexpr std::size_t HISTORY_BYTE_LIMIT = std::size_t{16} << 20;

class EditHistory {
  public:
    explicit EditHistory(std::size_t step_limit = HISTORY_STEP_LIMIT,
                         std::size_t byte_limit = HISTORY_BYTE_LIMIT);

    // --- Taking in what the user does in a field ---

    /// The field's editor got the focus: `content` is where its edit starts. A start already
    /// known is kept: an edit that was never taken in (its editor went without losing the
    /// focus), or the content an undo put there, is still where the next step starts.
    void field_entered(const document::Path& path, const FieldHolder& content);

    /// Takes in the field's edit as it stands, the focus staying in the field (an undo or a
    /// redo pressed while typing): one Edit step from where the edit started to `content`,
    /// when they differ. The next edit starts at `content`. True when a step was recorded.
    bool take_in(const document::Path& path, const FieldHolder& content);

    /// The focus left the field: takes in its edit, and forgets where it started.
    bool field_left(const document::Path& path, const FieldHolder& content);

    /// Records a step made whole by the window: a toggle, a "还原", a setting from a backup.
    /// Fields whose content does not change are left out, and a step without fields is not
    /// recorded (false). Typing in one of its fields that was not taken in yet becomes a step
    /// of its own first, so that undoing the "还原" gives the typed text back.
    bool record(EditStep step);

    // --- Going back and forth ---

    /// The newest step not undone, with each field's content before it; nothing when there
    /// is none. The next edit of the field to focus, and of any of its fields being edited,
    /// starts at the content put there.
    std::optional<StepToApply> undo();
    /// The oldest step undone, with each field's content after it; nothing when there is none.
    std::optional<StepToApply> redo();

    /// Forgets every step and every edit's start.
    void clear();

    [[nodiscard]] bool can_undo() const { return done_ > 0; }
    [[nodiscard]] bool can_redo() const { return done_ < steps_.size(); }
    [[nodiscard]] std::size_t undo_count() const { return done_; }
    [[nodiscard]] std::size_t redo_count() const { return steps_.size() - done_; }
    /// What the steps hold: their paths' keys and texts, and the steps' own size.
    [[nodiscard]] std::size_t bytes() const { return bytes_; }

  private:
    /// A field's change as kept: the content after it whole, and of the content before it only
    /// the part that differs, between the two texts' common start and common end. A burst of
    /// typing in a long prompt keeps the prompt once, not twice.
    struct KeptChange {
        document::Path path;
        FieldHolder after;
        std::string before_middle;  // stands where after.text has [prefix, size - suffix)
        std::size_t prefix = 0;
        std::size_t suffix = 0;
        bool before_checked = false;

        explicit KeptChange(FieldChange change);
        [[nodiscard]] FieldHolder before() const;
        [[nodiscard]] std::size_t bytes() const;
    };
    struct KeptStep {
        StepKind kind;
        std::vector<KeptChange> fields;

        [[nodiscard]] std::size_t bytes() const;
        [[nodiscard]] std::string name() const;
    };

    void push(EditStep step);
    /// The contents to put for undoing or redoing `step`.
    StepToApply apply(const KeptStep& step, bool undoing);
    /// Moves the edit's start of the field to focus, and of the others being edited, to the
    /// content put there.
    void restart_edits(const std::vector<FieldPut>& puts);

    std::size_t step_limit_;
    std::size_t byte_limit_;
    std::deque<KeptStep> steps_;
    std::size_t done_ = 0;  // steps_[0, done_) can be undone, the rest redone
    std::size_t bytes_ = 0;
    /// Where the edit of each field being edited started: the content when its editor got
    /// the focus, or when its edit was last taken in or put there by an undo or a redo.
    std::map<document::Path, FieldHolder> starts_;
};

}  // namespace velmoro::editing
