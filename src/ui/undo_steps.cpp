#include "ui/undo_steps.h"

#include <QApplication>
#include <QScrollArea>
#include <QWidget>

#include "ui/common/ui_support.h"
#include "ui/config_ui.h"
#include "ui/fields/mark_keeper.h"
#include "ui/file_operations.h"

namespace velmoro::ui {

using document::Path;

UndoSteps::UndoSteps(ConfigUI& window) : window_(window) {}

const editing::FieldHolder* UndoSteps::holder(const Path& path) const {
    const editing::FieldEntry* field = window_.config_vars().find(path);
    return field != nullptr ? field->holder.get() : nullptr;
}

void UndoSteps::field_entered(const Path& path) {
    // The field edited before lost its editor without losing the focus (its category was
    // switched by a search, or rebuilt): its typing is still a step, and the older one.
    if (focused_path_ && *focused_path_ != path) {
        field_left(*focused_path_);
    }
    if (const editing::FieldHolder* content = holder(path)) {
        history_.field_entered(path, *content);
        focused_path_ = path;
    }
}

void UndoSteps::field_left(const Path& path) {
    if (const editing::FieldHolder* content = holder(path)) {
        history_.field_left(path, *content);
    }
    if (focused_path_ == path) {
        focused_path_.reset();
    }
}

void UndoSteps::box_toggled(const Path& path, bool on) {
    editing::FieldHolder before;
    before.checked = !on;
    editing::FieldHolder after;
    after.checked = on;
    record({editing::StepKind::Edit, {{path, before, after}}});
}

void UndoSteps::record(editing::EditStep step) {
    history_.record(std::move(step));
}

void UndoSteps::take_in_focused() {
    if (!focused_path_) {
        return;
    }
    if (const editing::FieldHolder* content = holder(*focused_path_)) {
        history_.take_in(*focused_path_, *content);
    }
}

bool UndoSteps::undo() {
    take_in_focused();
    return apply(history_.undo());
}

bool UndoSteps::redo() {
    take_in_focused();
    return apply(history_.redo());
}

void UndoSteps::clear() {
    history_.clear();
    focused_path_.reset();
}

bool UndoSteps::apply(const std::optional<editing::StepToApply>& step) {
    if (!step) {
        return false;
    }
    // A copy: showing the category rebuilds the fields, and the step is ours to keep.
    put(Path(step->focus()), step->puts, step->status);
    return true;
}

bool UndoSteps::restore_item(const Path& path, const editing::FieldHolder& content) {
    const document::ConfigValue* now = document::find_path(window_.config_data(), path);
    const editing::FieldEntry* field = nullptr;
    if (now != nullptr) {
        if (window_.active_category() != path.front()) {
            window_.show_category(path.front());  // registers the field
        }
        field = window_.config_vars().find(path);
    }
    // The comparison was made with the file; the editor may hold another tree since.
    if (field == nullptr || now->is_bool() != (field->kind == editing::FieldKind::Bool)) {
        window_.set_status(QStringLiteral("无法恢复此项: 当前配置中没有此项"));
        return false;
    }
    take_in_focused();
    record({editing::StepKind::FromBackup, {{path, *field->holder, content}}});
    put(path, {{path, content}}, "已恢复此项: " + document::dotted(path));
    return true;
}

void UndoSteps::put(const Path& focus, const std::vector<editing::FieldPut>& puts,
                    const std::string& status) {
    if (window_.active_category() != focus.front()) {
        // The focus leaves the page before it goes: Qt otherwise walks the focus chain through
        // the dying page's editors. Measured on the 9,000-setting tree, showing its largest
        // category after Ctrl+Z took 55 to 65 ms with the focus in the old page, 31 to 35 ms
        // without.
        QWidget* page = window_.content_frame()->widget();
        QWidget* focused = QApplication::focusWidget();
        if (page != nullptr && focused != nullptr && page->isAncestorOf(focused)) {
            window_.content_frame()->setFocus(Qt::OtherFocusReason);
        }
        window_.show_category(focus.front());  // its fields come back with what was typed there
    }
    MarkKeeper& marks = window_.mark_keeper();
    for (const auto& one : puts) {
        marks.put_into_field(one.path, one.content);
    }
    if (QWidget* editor = marks.marks().editor(focus)) {
        window_.content_frame()->ensureWidgetVisible(editor);
        editor->setFocus(Qt::OtherFocusReason);
    }
    marks.show_invalid(focus);
    // Saved like any edit; a failed auto-save keeps its own status text.
    if (window_.files().field_changed(focus)) {
        window_.set_status(qs(status));
    }
}

}  // namespace velmoro::ui
