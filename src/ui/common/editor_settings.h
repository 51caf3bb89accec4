#pragma once
// The editor's own settings between runs (the file it last edited, whether saving keeps
// comments), in the user's settings store under one name.

#include <QSettings>
#include <memory>

namespace velmoro::ui {

/// The editor's settings; tests point the user's settings directory (XDG_CONFIG_HOME) elsewhere
/// so that they never touch the real ones.
[[nodiscard]] std::unique_ptr<QSettings> editor_settings();

}  // namespace velmoro::ui
