#include "ui/toolbar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <algorithm>

#include "ui/common/buttons.h"
#include "ui/common/shortcuts.h"

namespace velmoro::ui {

Toolbar::Toolbar(QWidget* parent) : QWidget(parent), layout_(new QHBoxLayout(this)) {
    setObjectName(QStringLiteral("toolbar"));
    setFixedHeight(40 + 2 * 5);
    layout_->setContentsMargins(5, 5, 5, 5);
    // The gaps come from addSpacing alone: two neighbouring buttons stand 5 + 5 = 10 pixels apart,
    // a button and a check box 5 + 15 = 20.
    layout_->setSpacing(0);
}

QPushButton* Toolbar::add_button(const QString& object_name, const QString& text, int width,
                                 const QKeySequence& keys) {
    auto* button = new AccentButton(text, this);
    button->setObjectName(object_name);
    // `width` while the window has room; narrower down to the text and a margin at the window's
    // smallest, where the fixed widths no longer fitted and the buttons ran into each other.
    button->setFixedHeight(30);
    button->set_widths(std::min(width, button->fontMetrics().horizontalAdvance(text) + 2 * 10),
                       width);
    if (!keys.isEmpty()) {
        give_shortcut(button, keys);
    }
    layout_->addSpacing(5);
    layout_->addWidget(button);
    layout_->addSpacing(5);
    return button;
}

QCheckBox* Toolbar::add_check_box(const QString& object_name, const QString& text) {
    auto* box = new QCheckBox(text, this);
    box->setObjectName(object_name);
    box->setAccessibleName(text);
    keep_focus_on_click(box);
    layout_->addSpacing(15);
    layout_->addWidget(box);
    layout_->addSpacing(15);
    return box;
}

void Toolbar::add_stretch() {
    layout_->addStretch(1);
}

void Toolbar::move_to_end_of_tab_order() {
    // The chain is a ring through the window: the widget before the window is the last.
    QWidget* last = window()->previousInFocusChain();
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A control that already ends the chain stays where it is, and the following ones are put
        // after it.
        if (control->focusPolicy() == Qt::NoFocus || control == last) {
            continue;
        }
        QWidget::setTabOrder(last, control);
        // Each control is chained to the one before, so Tab visits them in the order they were
        // added.
        last = control;
    }
}

QPushButton* Toolbar::button(const QString& object_name) const {
    return findChild<QPushButton*>(object_name, Qt::FindDirectChildrenOnly);
}

}  // namespace velmoro::ui
