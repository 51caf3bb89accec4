/*
 * Gives the shared parts of painted buttons their behaviour towards accessibility clients. A
 * client finds the press action through interface_cast() and runs it through doAction(), which
 * ends in the subclass's press(). MadeInterfaces keeps only ids and looks the interfaces up in
 * Qt's registry.
 */
#include "ui/common/cell_button_accessible.h"

#include <QAbstractItemView>
#include <QWindow>
#include <utility>

namespace velmoro::ui {

QRect on_screen(const QAbstractItemView* view, const QRect& in_viewport) {
    if (view == nullptr || !in_viewport.isValid()) {
        return {};
    }
    return {view->viewport()->mapToGlobal(in_viewport.topLeft()), in_viewport.size()};
}

QWindow* window_of(const QAbstractItemView* view) {
    return view == nullptr ? nullptr : view->window()->windowHandle();
}

CellButtonAccessible::CellButtonAccessible(QAbstractItemView* view, QStringList keys)
    : view_(view), keys_(std::move(keys)) {}

void* CellButtonAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The cast must come before the conversion to void*: with two base classes, the action part
    // has its own address within the object.
    return type == QAccessible::ActionInterface && is_button()
               ? static_cast<QAccessibleActionInterface*>(this)
               : nullptr;
}

QStringList CellButtonAccessible::actionNames() const {
    return is_button() ? QStringList{pressAction()} : QStringList{};
}

void CellButtonAccessible::doAction(const QString& name) {
    // A client may hold the interface after its cell has gone, so validity is checked at the
    // moment of pressing.
    if (name == pressAction() && isValid() && is_button()) {
        press();
    }
}

QStringList CellButtonAccessible::keyBindingsForAction(const QString& name) const {
    return name == pressAction() ? keys_ : QStringList{};
}

int MadeInterfaces::number_of(const QAccessibleInterface* made) const {
    for (const auto& [number, id] : ids_) {
        if (QAccessible::accessibleInterface(id) == made) {
            return number;
        }
    }
    return -1;
}

// Pointers handed out by get() dangle after this; clearing the ids lets the same numbers be made
// anew.
void MadeInterfaces::forget() {
    for (const auto& [number, id] : ids_) {
        QAccessible::deleteAccessibleInterface(id);
    }
    ids_.clear();
}

}  // namespace velmoro::ui
