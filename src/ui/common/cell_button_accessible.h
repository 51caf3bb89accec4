#pragma once
// What a screen reader meets for a push button that an item view paints in a cell.
//
// Painted buttons keep long lists cheap, but Qt 6.4 reads an item view's cells as cells with
// text and no action, and offers no public way to extend them; each view that paints buttons
// installs interfaces of its own through QAccessible::installFactory. These are the parts they
// share: the button, a leaf with the press action and its keys; and the keeping of the
// interfaces made for a view's cells until the cells they stand for are gone.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QPointer>
#include <QStringList>
#include <map>

class QAbstractItemView;

namespace velmoro::ui {

/// `in_viewport`, a place in `view`'s viewport, in the screen's coordinates, as accessible
/// interfaces give their places; empty for an empty place or no view.
[[nodiscard]] QRect on_screen(const QAbstractItemView* view, const QRect& in_viewport);
/// The window that `view` shows in, for the interfaces of its cells.
[[nodiscard]] QWindow* window_of(const QAbstractItemView* view);

/// A painted button: no object and no children of its own, its view's window, and the press
/// action while is_button() holds. Subclasses name it, place it and press it.
class CellButtonAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    /// `keys`: what presses the button from the keyboard, as its view handles them.
    CellButtonAccessible(QAbstractItemView* view, QStringList keys);

    [[nodiscard]] QObject* object() const override { return nullptr; }
    [[nodiscard]] QWindow* window() const override { return window_of(view_); }
    [[nodiscard]] QAccessibleInterface* child(int) const override { return nullptr; }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    [[nodiscard]] QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    [[nodiscard]] QAccessible::Role role() const override {
        return is_button() ? QAccessible::Button : QAccessible::Cell;
    }

    void* interface_cast(QAccessible::InterfaceType type) override;
    [[nodiscard]] QStringList actionNames() const override;
    void doAction(const QString& name) override;
    [[nodiscard]] QStringList keyBindingsForAction(const QString& name) const override;

  protected:
    /// Whether the cell is a button now; one that is not is read as a plain cell.
    [[nodiscard]] virtual bool is_button() const { return true; }
    /// What the button does; called only while the interface is valid and a button.
    virtual void press() = 0;

  private:
    QPointer<QAbstractItemView> view_;
    QStringList keys_;
};

/// The interfaces made for a view's cells, by a number the view gives each cell. Qt keeps a
/// registered interface until it is deleted, so they go together when the cells are replaced.
class MadeInterfaces {
  public:
    MadeInterfaces() = default;
    ~MadeInterfaces() { forget(); }
    MadeInterfaces(const MadeInterfaces&) = delete;
    MadeInterfaces& operator=(const MadeInterfaces&) = delete;

    /// The interface of cell `number`, made by `make()` the first time it is asked for.
    template <typename Make>
    QAccessibleInterface* get(int number, Make make) {
        if (const auto found = ids_.find(number); found != ids_.end()) {
            return QAccessible::accessibleInterface(found->second);
        }
        QAccessibleInterface* made = make();
        ids_.emplace(number, QAccessible::registerAccessibleInterface(made));
        return made;
    }
    /// The number of a cell made here, or -1.
    [[nodiscard]] int number_of(const QAccessibleInterface* made) const;
    void forget();

  private:
    std::map<int, QAccessible::Id> ids_;
};

}  // namespace velmoro::ui
