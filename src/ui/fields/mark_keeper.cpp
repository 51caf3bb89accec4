/*
 * Ties the record of which fields are changed or invalid to what the user sees. An edit or a loss
 * of focus arrives with a path, the registry gives the field's holder, and the holder's content is
 * compared with the saved value. The outcome goes into state_, and from there to the field's marks
 * and to the category's button. Putting a value back writes through the editor where there is one
 * and ends in field_edited, so it updates the marks as typing does. Calls for a path the registry
 * does not know change nothing.
 */
#include "ui/fields/mark_keeper.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <utility>
#include <vector>

#include "ui/category_panel.h"
#include "ui/common/guard.h"
#include "ui/common/ui_support.h"

namespace velmoro::ui {

using document::Path;

MarkKeeper::MarkKeeper(const editing::FieldRegistry& registry, SavedValue saved_value,
                       MarkPainter::EditorLookup editors, CategoryPanel* categories,
                       QObject* parent)
    : QObject(parent),
      registry_(registry),
      saved_value_(std::move(saved_value)),
      categories_(categories),
      marks_(std::move(editors), this) {
    connect(&marks_, &MarkPainter::revert_requested, this,
            [this](const Path& path) { guard("revert", [&] { revert(path); }); });
    connect(categories_, &CategoryPanel::revert_requested, this,
            [this](const std::string& category) { revert_category(category); });
}

void MarkKeeper::field_edited(const Path& path) {
    const editing::FieldEntry* field = registry_.find(path);
    if (field == nullptr) {
        return;
    }
    bool touched =
        state_.set_changed(path, editing::differs_from_saved(*field, saved_value_(path)));
    // An edit can end the invalid state but never begin it, so half-typed text is not flagged
    // while the focus stays in the field. set_invalid stands before the || because it must run
    // even when touched is already true.
    if (state_.invalid(path) && !editing::invalid_reason(*field)) {
        touched = state_.set_invalid(path, false) || touched;
    }
    if (touched) {
        show(path);
    }
    // Set outside the test above, since the notice can change while both flags stay as they were;
    // the empty text takes it away.
    marks_.set_notice(path, qs(editing::kind_notice(*field, saved_value_(path)).value_or("")));
}

void MarkKeeper::field_left(const Path& path) {
    show_invalid(path);
}

bool MarkKeeper::show_invalid(const Path& path) {
    const editing::FieldEntry* field = registry_.find(path);
    if (field == nullptr) {
        return false;
    }
    const std::optional<std::string> reason = editing::invalid_reason(*field);
    if (reason) {
        state_.set_invalid(path, true);
        // show() brings the changed mark and the category's button up to date but can only remove
        // a reason, so the reason's text is handed over separately on the next line.
        show(path);
        marks_.set_invalid(path, qs(*reason));
    }
    return reason.has_value();
}

void MarkKeeper::category_shown(const std::string& category) {
    // The fields show what their holders keep: the tree's text for a field never shown before,
    // else what the user typed there, valid or not, which keeps its marks.
    for (const auto& field : registry_) {
        if (field.path.front() != category) {
            continue;
        }
        state_.set_changed(field.path,
                           editing::differs_from_saved(field, saved_value_(field.path)));
        // The page's editors are new and carry no marks yet, so there is nothing to take away when
        // the field is unchanged.
        if (state_.changed(field.path)) {
            marks_.set_changed(field.path, true);
        }
        // Fields already flagged are tested again; one never flagged is left alone even if its
        // text does not convert. The flag goes when the text converts by now.
        const std::optional<std::string> reason =
            state_.invalid(field.path) ? editing::invalid_reason(field) : std::nullopt;
        state_.set_invalid(field.path, reason.has_value());
        if (reason) {
            marks_.set_invalid(field.path, qs(*reason));
        }
    }
    show_category_marks(category);
}

void MarkKeeper::all_saved() {
    for (const auto& field : registry_) {
        if (field.kind != editing::FieldKind::Number) {
            continue;  // spares the saved value's lookup for every other field of a long file
        }
        if (auto text = editing::float_text_after_save(field, saved_value_(field.path))) {
            editing::FieldHolder shown;
            shown.text = std::move(*text);
            // This runs field_edited, which may set flags and marks again, so the clearing below
            // has to come after the loop.
            put_into_field(field.path, shown);
        }
    }
    // Cleared before the buttons are refreshed, because show_category_marks reads its flags from
    // here.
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

std::optional<editing::FieldChange> MarkKeeper::put_back(const Path& path) {
    const editing::FieldEntry* field = registry_.find(path);
    const document::ConfigValue* saved = saved_value_(path);
    if (field == nullptr || saved == nullptr) {
        return std::nullopt;
    }
    // The holder is copied before anything is written; change.after is read once put_into_field
    // has brought the new content to the holder. The two together make the step undoable.
    editing::FieldChange change{path, *field->holder, {}};
    editing::FieldHolder wanted;
    editing::put_value(wanted, field->kind, *saved);
    // The flag is dropped first, so show() below takes the red border and the reason away even if
    // field_edited finds nothing else to change.
    state_.set_invalid(path, false);
    put_into_field(path, wanted);
    show(path);
    change.after = *field->holder;
    return change;
}

void MarkKeeper::put_into_field(const Path& path, const editing::FieldHolder& content) {
    const editing::FieldEntry* field = registry_.find(path);
    if (field == nullptr) {
        return;
    }
    QWidget* editor = marks_.editor(path);
    // The earlier value is kept and restored instead of false, so a call made inside another does
    // not end the outer one's putting state.
    const bool was_putting = std::exchange(putting_, true);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(qs(content.text));
    } else if (auto* box = qobject_cast<QPlainTextEdit*>(editor)) {
        box->setPlainText(qs(content.text));
    } else if (auto* check = qobject_cast<QCheckBox*>(editor)) {
        check->setChecked(content.checked);
    } else {
        *field->holder = content;
    }
    putting_ = was_putting;
    // Called directly because a field without an editor has no widget to report the change, and
    // setting a text equal to the present one may report nothing.
    field_edited(path);
}

void MarkKeeper::revert_category(const std::string& category) {
    // Gathered before the first field is put back, since put_back changes the very flags this
    // choice reads.
    std::vector<Path> paths;
    for (const auto& field : registry_) {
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
