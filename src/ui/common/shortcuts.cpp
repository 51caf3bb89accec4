#include "ui/common/shortcuts.h"

#include <QAbstractButton>
#include <QShortcut>

namespace velmoro::ui {

QString text_with_keys(const QString& text, const QKeySequence& keys) {
    return QStringLiteral("%1 (%2)").arg(text, keys.toString(QKeySequence::PortableText));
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
