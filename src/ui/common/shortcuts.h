#pragma once
// The window's keyboard shortcuts, kept in one place so that each button's tool tip names the
// very keys that press it.
//
//     give_shortcut(save_button, SAVE_KEYS);  // tool tip "保存配置 (Ctrl+S)"

#include <QKeySequence>
#include <QString>

class QAbstractButton;
class QKeyEvent;

namespace velmoro::ui {

inline const QKeySequence SAVE_KEYS{Qt::CTRL | Qt::Key_S};
inline const QKeySequence SEARCH_KEYS{Qt::CTRL | Qt::Key_F};
inline const QKeySequence RELOAD_KEYS{Qt::Key_F5};
inline const QKeySequence BACKUP_KEYS{Qt::CTRL | Qt::SHIFT | Qt::Key_B};
inline const QKeySequence UNDO_KEYS{Qt::CTRL | Qt::Key_Z};
inline const QKeySequence REDO_KEYS{Qt::CTRL | Qt::SHIFT | Qt::Key_Z};
inline const QKeySequence REDO_OTHER_KEYS{Qt::CTRL | Qt::Key_Y};

/// UNDO_KEYS, REDO_KEYS or REDO_OTHER_KEYS, which a text field would claim as its own undo or
/// redo: the window's history takes them instead (see undo_steps.h).
[[nodiscard]] bool is_history_key(const QKeyEvent& key);

/// "{text} ({keys})", the keys spelt the same on every system: "保存配置 (Ctrl+S)".
[[nodiscard]] QString text_with_keys(const QString& text, const QKeySequence& keys);

/// Lets `keys` press `button` anywhere in its window, and names them in its tool tip, after
/// `tip` (the button's text when empty).
void give_shortcut(QAbstractButton* button, const QKeySequence& keys, const QString& tip = {});

}  // namespace velmoro::ui
