#include "ui/common/shortcuts.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QShortcut>

namespace velmoro::ui {

QString text_with_keys(const QString& text, const QKeySequence& keys) {
    return QStringLiteral("%1 (%2)").arg(text, keys.toString(QKeySequence::PortableText));
}

bool is_history_key(const QKeyEvent& key) {
    // Only the window's keys: Alt+Backspace stays the field's own finer undo, which the focus
    // entering the field limits to the current visit.
    const QKeySequence pressed(key.keyCombination());
    return pressed == UNDO_KEYS || pressed == REDO_KEYS || pressed == REDO_OTHER_KEYS;
}

void give_shortcut(QAbstractButton* button, const QKeySequence& keys, const QString& tip) {
    // A click, as the mouse gives it: the keys run exactly what the button runs, and nothing
    // while a modal dialog holds the input. Not the button's own shortcut, which animates the
    // press and clicks only 100 ms later.
    auto* shortcut = new QShortcut(keys, button);
    QObject::connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
    button->setToolTip(text_with_keys(tip.isEmpty() ? button->text() : tip, keys));
}

}  // namespace velmoro::ui
