/*
 * Forwards each call to the window's members or its editing session, keeping nothing but a
 * reference to the window, which must therefore outlive the seam.
 */
#include "ui/window_seam.h"

#include "editing/editing_session.h"
#include "ui/config_ui.h"

namespace velmoro::ui {

// Const covers only the seam: `window_` is a reference, so the session comes back modifiable.
editing::EditingSession& WindowSeam::session() const {
    return window_.session_;
}

const document::Table& WindowSeam::config_data() const {
    return window_.session_.tree();
}

const std::string& WindowSeam::original_config() const {
    return window_.session_.saved_snapshot();
}

const editing::FieldRegistry& WindowSeam::config_vars() const {
    return window_.session_.fields();
}

const std::optional<std::string>& WindowSeam::active_category() const {
    return window_.active_category_;
}

// `files_` is dereferenced unchecked, so the window must have set it before this call.
FileOperations& WindowSeam::files() const {
    return *window_.files_;
}

UndoSteps& WindowSeam::undo_steps() const {
    return *window_.undo_;
}

MarkKeeper& WindowSeam::mark_keeper() const {
    return *window_.marks_;
}

CategoryPages& WindowSeam::pages() const {
    return *window_.pages_;
}

void WindowSeam::set_status(const QString& text) const {
    window_.set_status(text);
}

}  // namespace velmoro::ui
