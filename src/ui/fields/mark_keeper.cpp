/*
 * Keeps the changed and invalid marks of fields, and of the categories holding them, in step with
 * the session's contents. Session signals update state_, which remembers the marks by path; from
 * there they are painted on the field rows through marks_ and on the category buttons through
 * categories_. A changed mark follows each reported edit, while an invalid mark is raised only
 * through show_invalid. Reverts asked for by either painter put the saved value back into the
 * session and are announced as step_made.
 */
#include "ui/fields/mark_keeper.h"

#include <utility>
#include <vector>

#include "editing/editing_session.h"
#include "ui/category_panel.h"
#include "ui/common/guard.h"
#include "ui/common/ui_support.h"

namespace velmoro::ui {

using document::Path;

MarkKeeper::MarkKeeper(editing::EditingSession& session, MarkPainter::EditorLookup editors,
                       CategoryPanel* categories, QObject* parent)
    : QObject(parent),
      session_(session),
      categories_(categories),
      marks_(std::move(editors), this) {
    connect(&session_, &editing::EditingSession::field_content_changed, this,
            &MarkKeeper::content_changed);
    // Fields made anew from the file hold what it holds: no field or category is marked.
    connect(&session_, &editing::EditingSession::fields_replaced, this, &MarkKeeper::all_saved);
    connect(&marks_, &MarkPainter::revert_requested, this,
            [this](const Path& path) { guard("revert", [&] { revert(path); }); });
    connect(categories_, &CategoryPanel::revert_requested, this,
            [this](const std::string& category) { revert_category(category); });
}

// Clears an invalid mark as soon as the content becomes valid, but never raises one, so a
// half-typed value is not marked from here. The notice is set even when neither mark moved,
// because it depends on the content itself.
void MarkKeeper::content_changed(const Path& path, bool differs) {
    const editing::FieldEntry* field = session_.fields().find(path);
    if (field == nullptr) {
        return;
    }
    bool touched = state_.set_changed(path, differs);
    if (state_.invalid(path) && !editing::invalid_reason(*field)) {
        // set_invalid stands left of the || so that it runs even when touched is already true;
        // swapped, the short circuit would leave the old invalid mark in state_.
        touched = state_.set_invalid(path, false) || touched;
    }
    if (touched) {
        show(path);
    }
    marks_.set_notice(path,
                      qs(editing::kind_notice(*field, session_.saved_value(path)).value_or("")));
}

void MarkKeeper::field_left(const Path& path) {
    show_invalid(path);
}

// Returns true when the field's content is invalid. A valid or unknown field gives false and
// leaves the marks as they are.
bool MarkKeeper::show_invalid(const Path& path) {
    const editing::FieldEntry* field = session_.fields().find(path);
    if (field == nullptr) {
        return false;
    }
    const std::optional<std::string> reason = editing::invalid_reason(*field);
    if (reason) {
        state_.set_invalid(path, true);
        show(path);
        // show() only clears the invalid text of valid fields, so the reason has to be painted
        // separately.
        marks_.set_invalid(path, qs(*reason));
    }
    return reason.has_value();
}

void MarkKeeper::category_shown(const std::string& category) {
    // The state follows the session's fields whether or not they were shown; the rows made
    // with the page were marked as they were made (row_made).
    show_category_marks(category);
}

void MarkKeeper::row_made(const Path& path) {
    const editing::FieldEntry* field = session_.fields().find(path);
    if (field == nullptr) {
        return;
    }
    if (state_.changed(path)) {
        marks_.set_changed(path, true);
    }
    if (state_.invalid(path)) {
        marks_.set_invalid(path, qs(editing::invalid_reason(*field).value_or("")));
    }
    if (field->touched) {
        marks_.set_notice(
            path, qs(editing::kind_notice(*field, session_.saved_value(path)).value_or("")));
    }
}

void MarkKeeper::all_saved() {
    std::vector<std::pair<Path, std::string>> mended;
    for (const auto& field : session_.fields()) {
        if (field.kind != editing::FieldKind::Number) {
            continue;  // spares the saved value's lookup for every other field of a long file
        }
        if (auto text = editing::float_text_after_save(field, session_.saved_value(field.path))) {
            mended.emplace_back(field.path, std::move(*text));
        }
    }
    // Done in a second pass over copied paths, so that no content is set while the session's
    // fields are being iterated.
    for (auto& [path, text] : mended) {
        session_.set_content(path, {std::move(text), false});
    }
    // Comes after the contents are set, so marks raised by those edits go too, and before the
    // category buttons are repainted, since they read state_.
    state_.clear();
    for (const auto& [category, button] : categories_->buttons()) {
        show_category_marks(category);
    }
    marks_.clear_marks();
}

void MarkKeeper::show(const Path& path) {
    marks_.set_changed(path, state_.changed(path));
    if (!state_.invalid(path)) {
        marks_.set_invalid(path, {});
    }
    show_category_marks(path.front());
}

void MarkKeeper::show_category_marks(const std::string& category) {
    categories_->set_marks(category, state_.category_changed(category),
                           state_.category_invalid(category));
}

void MarkKeeper::revert(const Path& path) {
    if (auto change = put_back(path)) {
        Q_EMIT step_made({editing::StepKind::RevertField, {std::move(*change)}});
    }
}

// Returns nothing, and changes nothing, when the field is unknown or has no saved value.
std::optional<editing::FieldChange> MarkKeeper::put_back(const Path& path) {
    const editing::FieldEntry* field = session_.fields().find(path);
    const document::ConfigValue* saved = session_.saved_value(path);
    if (field == nullptr || saved == nullptr) {
        return std::nullopt;
    }
    // Built before set_content, while the field's holder still has the content that undo needs.
    editing::FieldChange change{path, field->holder, editing::content_of(field->kind, *saved)};
    state_.set_invalid(path, false);
    session_.set_content(path, change.after);
    show(path);
    return change;
}

void MarkKeeper::revert_category(const std::string& category) {
    // The paths are gathered first because put_back alters the very marks this loop tests. With
    // three marked fields, one lacking a saved value, the step carries two changes.
    std::vector<Path> paths;
    for (const auto& field : session_.fields()) {
        if (field.path.front() == category &&
            (state_.changed(field.path) || state_.invalid(field.path))) {
            paths.push_back(field.path);
        }
    }
    // One step over every field put back, so that one undo gives the category back whole.
    editing::EditStep step{editing::StepKind::RevertCategory, {}};
    for (const auto& path : paths) {
        if (auto change = put_back(path)) {
            step.fields.push_back(std::move(*change));
        }
    }
    Q_EMIT step_made(step);
}

}  // namespace velmoro::ui
