/*
 * Lets painted table cells act as buttons for the keyboard and for screen readers. The owner
 * supplies two callbacks through set_buttons, one telling which cells are buttons and one acting
 * on a press; key presses and the accessible press action both end in ButtonCellTable::press,
 * which asks the first before it calls the second. Qt gets the accessible side from a factory that
 * the first table constructed installs. TableAccessible then hands out a CellAccessible for a cell
 * number when one is asked for, and a model reset makes it drop the ones it holds.
 */
#include "ui/dialogs/button_cell_table.h"

#include <QAccessibleWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPersistentModelIndex>
#include <QPointer>
#include <utility>

#include "ui/common/cell_button_accessible.h"

namespace velmoro::ui {

namespace {

/// One cell: a button with the press action, or a cell with its text.
class CellAccessible final : public CellButtonAccessible {
  public:
    CellAccessible(ButtonCellTable* view, const QModelIndex& index)
        : CellButtonAccessible(view, {QStringLiteral("Space")}), view_(view), index_(index) {}

    // Both halves can go away on their own, the view by deletion and the index by removal of its
    // row, so text, rect, state and is_button test this before they use either.
    [[nodiscard]] bool isValid() const override { return view_ && index_.isValid(); }
    [[nodiscard]] QAccessibleInterface* parent() const override {
        return view_ ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
    }

    [[nodiscard]] QString text(QAccessible::Text kind) const override {
        if (!isValid()) {
            return {};
        }
        switch (kind) {
            case QAccessible::Name: {
                // A model that gives no accessible text for a cell still has it announced by the
                // text it displays.
                const QString text = index_.data(Qt::AccessibleTextRole).toString();
                return text.isEmpty() ? index_.data(Qt::DisplayRole).toString() : text;
            }
            case QAccessible::Description:
                return index_.data(Qt::AccessibleDescriptionRole).toString();
            default:
                return {};
        }
    }

    [[nodiscard]] QRect rect() const override {
        return isValid() ? on_screen(view_, view_->visualRect(index_)) : QRect();
    }

    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.focusable = true;
        // Keyboard focus belongs to the table widget, not to a cell, so a cell counts as focused
        // only while the table has focus and the cell is its current one.
        state.focused = view_->hasFocus() && view_->currentIndex() == index_;
        state.selectable = view_->selectionMode() != QAbstractItemView::NoSelection;
        state.selected =
            view_->selectionModel() != nullptr && view_->selectionModel()->isSelected(index_);
        // Cells scrolled out of view remain children of the table and are marked offscreen
        // instead. visualRect is in viewport coordinates, hence the comparison with the viewport's
        // own rectangle.
        if (!view_->viewport()->rect().intersects(view_->visualRect(index_))) {
            state.offscreen = true;
        }
        return state;
    }

  protected:
    // Asked of the view at each call rather than stored, so the answer follows what the owner's
    // callback says now.
    [[nodiscard]] bool is_button() const override { return isValid() && view_->is_button(index_); }
    void press() override { view_->press(index_); }

  private:
    // A screen reader may hold this interface longer than the cell exists. QPointer becomes null
    // with the view, and the persistent index follows its cell when rows are inserted or removed
    // around it, turning invalid when the cell itself goes or the model is reset.
    QPointer<ButtonCellTable> view_;
    QPersistentModelIndex index_;
};

/// The table: its cells as children, numbered row by row as the view numbers them when it
/// reports a new current cell (the view hides both headers).
class TableAccessible final : public QAccessibleWidget {
  public:
    explicit TableAccessible(ButtonCellTable* view) : QAccessibleWidget(view, QAccessible::Table) {}
    TableAccessible(const TableAccessible&) = delete;
    TableAccessible& operator=(const TableAccessible&) = delete;

    // The cast holds because the constructor accepts nothing but a ButtonCellTable.
    [[nodiscard]] ButtonCellTable* view() const { return static_cast<ButtonCellTable*>(widget()); }

    [[nodiscard]] int childCount() const override {
        const QAbstractItemModel* model = view()->model();
        return model == nullptr ? 0 : model->rowCount() * model->columnCount();
    }

    [[nodiscard]] QAccessibleInterface* child(int number) const override {
        const QAbstractItemModel* model = view()->model();
        // Also guards the division below: a model without columns has a childCount of 0, so every
        // number is turned away here.
        if (model == nullptr || number < 0 || number >= childCount()) {
            return nullptr;
        }
        return cells_.get(number, [&] {
            // The inverse of number_of. With 4 columns, child 6 is row 6 / 4 = 1, column 6 % 4 =
            // 2.
            const int columns = model->columnCount();
            return new CellAccessible(view(), model->index(number / columns, number % columns));
        });
    }

    [[nodiscard]] int indexOfChild(const QAccessibleInterface* child) const override {
        return cells_.number_of(child);
    }

    [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override {
        // Qt passes screen coordinates while indexAt expects viewport ones. A point beside or
        // below the cells gives an invalid index and so no child.
        const QPoint at = view()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = view()->indexAt(at);
        return index.isValid() ? child(number_of(index)) : nullptr;
    }

    [[nodiscard]] QAccessibleInterface* focusChild() const override {
        const QModelIndex current = view()->currentIndex();
        return view()->hasFocus() && current.isValid() ? child(number_of(current)) : nullptr;
    }

    /// The model was reset: its cells are other ones now.
    void forget_cells() { cells_.forget(); }

  private:
    // Counts along each row in turn: with 4 columns, row 1, column 2 is 1 * 4 + 2 = 6. child()
    // must undo exactly this, or focusChild and childAt would name the wrong cell.
    [[nodiscard]] int number_of(const QModelIndex& index) const {
        return index.row() * view()->model()->columnCount() + index.column();
    }

    mutable MadeInterfaces cells_;
};

// Qt offers objects of all classes to an installed factory; null leaves the object to the other
// factories and to Qt's own interfaces.
QAccessibleInterface* table_accessible(const QString& class_name, QObject* object) {
    if (class_name == QLatin1String(ButtonCellTable::staticMetaObject.className())) {
        if (auto* view = qobject_cast<ButtonCellTable*>(object)) {
            return new TableAccessible(view);
        }
    }
    return nullptr;
}

}  // namespace

ButtonCellTable::ButtonCellTable(QWidget* parent) : QTableView(parent) {
    // Registration holds for the whole process, so the static initializer does it once.
    static const bool installed = [] {
        QAccessible::installFactory(table_accessible);
        return true;
    }();
    (void)installed;
    // One Tab stop: the arrow keys move among the cells.
    setTabKeyNavigation(false);
    // When it reports a new current cell, the view counts the cells of the headers shown;
    // TableAccessible numbers the cells without them.
    horizontalHeader()->hide();
    verticalHeader()->hide();
}

// Until this is called no cell is a button, and the keys do what they do in a plain QTableView.
void ButtonCellTable::set_buttons(IsButton is_button, Press press) {
    is_button_ = std::move(is_button);
    press_ = std::move(press);
}

bool ButtonCellTable::is_button(const QModelIndex& index) const {
    return index.isValid() && is_button_ && is_button_(index);
}

// The callback runs before this returns, so for a key it runs inside the key event. False means
// that nothing was called, which keyPressEvent relies on to pass the key on.
bool ButtonCellTable::press(const QModelIndex& index) {
    if (!is_button(index) || !press_) {
        return false;
    }
    press_(index);
    return true;
}

// Qt calls this when the model is reset and when another model is set. The query makes an
// interface if the view had none, and then there is nothing to forget.
void ButtonCellTable::reset() {
    QTableView::reset();
    // The factory above made this view's interface, so it is a TableAccessible.
    if (QAccessibleInterface* existing = QAccessible::queryAccessibleInterface(this)) {
        static_cast<TableAccessible*>(existing)->forget_cells();
    }
}

void ButtonCellTable::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // press() comes last in the condition because it acts as well as tests. On a text cell it
    // returns false and the key keeps its usual meaning in QTableView.
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier && press(currentIndex())) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

}  // namespace velmoro::ui
