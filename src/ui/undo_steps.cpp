#include "ui/undo_steps.h"

#include "editing/editing_session.h"
#include "ui/common/ui_support.h"
#include "ui/file_operations.h"

namespace velmoro::ui {

using document::Path;

UndoSteps::UndoSteps(editing::EditingSession& session, FileOperations& files)
    : session_(session), files_(files) {
    // The file is another one now; saves keep the history.
    connect(&session_, &editing::EditingSession::fields_replaced, this, &UndoSteps::clear);
}

const editing::FieldHolder* UndoSteps::holder(const Path& path) const {
    const editing::FieldEntry* field = session_.fields().find(path);
    return field != nullptr ? &field->holder : nullptr;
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
    if (!apply(history_.undo())) {
        Q_EMIT status_changed(QStringLiteral("没有可撤销的操作"));
        return false;
    }
    return true;
}

bool UndoSteps::redo() {
    take_in_focused();
    if (!apply(history_.redo())) {
        Q_EMIT status_changed(QStringLiteral("没有可重做的操作"));
        return false;
    }
    return true;
}

void UndoSteps::clear() {
    history_.clear();
    focused_path_.reset();
}

bool UndoSteps::apply(const std::optional<editing::StepToApply>& step) {
    if (!step) {
        return false;
    }
    put(step->focus(), step->puts, step->status);
    return true;
}

bool UndoSteps::restore_item(const Path& path, const editing::FieldHolder& content) {
    const document::ConfigValue* now = document::find_path(session_.tree(), path);
    const editing::FieldEntry* field = session_.fields().find(path);
    // The comparison was made with the file; the editor may hold another tree since.
    if (field == nullptr || now == nullptr ||
        now->is_bool() != (field->kind == editing::FieldKind::Bool)) {
        Q_EMIT status_changed(QStringLiteral("无法恢复此项: 当前配置中没有此项"));
        return false;
    }
    take_in_focused();
    record({editing::StepKind::FromBackup, {{path, field->holder, content}}});
    put(path, {{path, content}}, "已恢复此项: " + document::dotted(path));
    return true;
}

bool UndoSteps::apply_fix(const Path& path, const std::string& text) {
    const editing::FieldHolder* before = holder(path);
    if (before == nullptr) {
        return false;
    }
    const editing::FieldHolder after{text, false};
    take_in_focused();
    record({editing::StepKind::Edit, {{path, *before, after}}});
    put(path, {{path, after}}, "已改为 " + text + " (" + document::dotted(path) + ")");
    return true;
}

void UndoSteps::put(const Path& focus, const std::vector<editing::FieldPut>& puts,
                    const std::string& status) {
    for (const auto& one : puts) {
        session_.set_content(one.path, one.content);
    }
    // A copy: showing the field's category may drop the page whose step this is.
    Q_EMIT field_to_show(Path(focus));
    // Saved like any edit; a failed auto-save keeps its own status text.
    if (files_.field_changed(focus)) {
        Q_EMIT status_changed(qs(status));
    }
}

}  // namespace velmoro::ui
