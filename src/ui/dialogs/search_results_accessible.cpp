/*
 * Presents a SearchResultsView to assistive technology as a list of rows, where each result row
 * holds one button. Qt reaches the list through the factory at the end, the list makes an
 * interface per row on request, and a row gets its button back from the list. Rows and buttons
 * keep just the view and a row number and read the model anew on each call, so the list drops them
 * before a model reset gives those numbers other meanings. The factory has to be installed before
 * Qt first asks for a view's interface, because Qt keeps the one it got.
 */
#include "ui/dialogs/search_results_accessible.h"

#include <QAccessibleWidget>
#include <QItemSelectionModel>
#include <QPointer>

#include "document/path.h"
#include "ui/common/cell_button_accessible.h"
#include "ui/common/ui_support.h"
#include "ui/dialogs/search_results.h"

namespace velmoro::ui {

namespace {

class ResultsListAccessible;

// Declared ahead of the list's class because the buttons and rows defined before it find each
// other through the list.
ResultsListAccessible* list_of(SearchResultsView* view);

/// A result's "转到".
class GoToAccessible final : public CellButtonAccessible {
  public:
    GoToAccessible(SearchResultsView* view, int row)
        : CellButtonAccessible(view, {QStringLiteral("Return"), QStringLiteral("Space")}),
          view_(view),
          row_(row) {}

    // The order of the tests matters: the QPointer turns null once the view is destroyed, and
    // is_heading() is asked only about a row the model still has.
    [[nodiscard]] bool isValid() const override {
        return view_ != nullptr && row_ < view_->results()->rowCount() &&
               !view_->results()->is_heading(row_);
    }
    [[nodiscard]] QAccessibleInterface* parent() const override;
    [[nodiscard]] QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Name || !isValid()) {
            return {};
        }
        return QStringLiteral("转到 %1").arg(qs(document::dotted(view_->results()->path(row_))));
    }
    [[nodiscard]] QRect rect() const override {
        return isValid() ? on_screen(view_, view_->go_to_rect(row_)) : QRect();
    }
    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State state;
        // A button with an empty rectangle counts as invisible, so a stale row and one with
        // nothing on screen are reported alike.
        state.invisible = !isValid() || rect().isEmpty();
        state.offscreen = state.invisible;
        return state;
    }

  protected:
    void press() override { view_->press_go_to(row_); }

  private:
    QPointer<SearchResultsView> view_;
    int row_;
};

/// A result, or the heading above the further results.
class ResultItemAccessible final : public QAccessibleInterface {
  public:
    ResultItemAccessible(SearchResultsView* view, int row) : view_(view), row_(row) {}

    [[nodiscard]] bool isValid() const override {
        return view_ != nullptr && row_ < view_->results()->rowCount();
    }
    // A row is painted by the view and has no QObject of its own, which is why its window and
    // parent are taken from the view.
    [[nodiscard]] QObject* object() const override { return nullptr; }
    [[nodiscard]] QWindow* window() const override { return window_of(view_); }
    // Takes screen coordinates, like the button's rect(). A heading yields nullptr here because
    // the list has no button for it.
    [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override {
        QAccessibleInterface* button = child(0);
        return button != nullptr && button->rect().contains(x, y) ? button : nullptr;
    }
    [[nodiscard]] QAccessibleInterface* parent() const override {
        return view_ == nullptr ? nullptr : QAccessible::queryAccessibleInterface(view_);
    }
    [[nodiscard]] QAccessibleInterface* child(int index) const override;
    [[nodiscard]] int childCount() const override { return heading() ? 0 : 1; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* child_interface) const override {
        // Compares addresses, so it relies on the list handing out the same button object for a
        // row until forget().
        return child_interface != nullptr && child_interface == child(0) ? 0 : -1;
    }
    [[nodiscard]] QString text(QAccessible::Text kind) const override {
        if (!isValid()) {
            return {};
        }
        const QModelIndex index = view_->results()->index(row_, 0);
        switch (kind) {
            case QAccessible::Name:
                // Headings take their name from this role too; they differ from results in role,
                // state and children.
                return index.data(SearchResultsModel::PathTextRole).toString();
            case QAccessible::Description:
                return index.data(SearchResultsModel::ValueTextRole).toString();
            default:
                return {};
        }
    }
    // The base class requires this override; a row's texts come from the model and cannot be set
    // from outside.
    void setText(QAccessible::Text, const QString&) override {}
    [[nodiscard]] QRect rect() const override {
        if (!isValid()) {
            return {};
        }
        // Clipping to the viewport is what lets state() tell that a row is scrolled away. In a
        // viewport 300 pixels high, a row at y 290 with height 24 keeps its top 10 pixels, while
        // one at y 320 comes out empty and is reported invisible.
        const QRect shown = view_->visualRect(view_->results()->index(row_, 0));
        return on_screen(view_, shown.intersected(view_->viewport()->rect()));
    }
    [[nodiscard]] QAccessible::Role role() const override {
        return heading() ? QAccessible::StaticText : QAccessible::ListItem;
    }
    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.invisible = rect().isEmpty();
        state.offscreen = state.invisible;
        // A heading stays without the selectable and focusable flags, so it is read as plain text.
        if (!heading()) {
            const QModelIndex index = view_->results()->index(row_, 0);
            state.selectable = true;
            state.focusable = true;
            state.selected = view_->selectionModel()->isSelected(index);
            // The current row survives the view losing the keyboard, so both conditions are needed
            // before a row may claim the focus.
            state.focused = view_->hasFocus() && view_->currentIndex() == index;
            state.active = state.focused;
        }
        return state;
    }

  private:
    [[nodiscard]] bool heading() const {
        return view_ != nullptr && view_->results()->is_heading(row_);
    }

    QPointer<SearchResultsView> view_;
    int row_;
};

/// The list: the view itself. It makes its items' and buttons' interfaces as they are asked
/// for, and lets them go when the results are replaced.
class ResultsListAccessible final : public QAccessibleWidget {
  public:
    explicit ResultsListAccessible(SearchResultsView* view)
        : QAccessibleWidget(view, QAccessible::List), view_(view) {
        // Runs before the rows change, while the old numbers still hold. The view is the
        // connection's context, since this class is no QObject; the destructor must therefore
        // disconnect, or a later reset would call into a deleted list.
        reset_ = QObject::connect(view->results(), &QAbstractItemModel::modelAboutToBeReset, view,
                                  [this] { forget(); });
    }
    ~ResultsListAccessible() override { QObject::disconnect(reset_); }
    // A copy would hold the same connection, and destroying either one would cut off the other's
    // resets.
    ResultsListAccessible(const ResultsListAccessible&) = delete;
    ResultsListAccessible& operator=(const ResultsListAccessible&) = delete;

    // Headings are counted as well, so a child's index is the model's row number throughout this
    // class.
    [[nodiscard]] int childCount() const override {
        return view_ == nullptr ? 0 : view_->results()->rowCount();
    }
    [[nodiscard]] QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        return items_.get(index, [&] { return new ResultItemAccessible(view_, index); });
    }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* child_interface) const override {
        return items_.number_of(child_interface);
    }
    [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override {
        if (view_ == nullptr) {
            return nullptr;
        }
        // indexAt() expects viewport coordinates, while Qt passes screen coordinates here. The
        // result is the row; the row's own childAt() then finds the button.
        const QPoint at = view_->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = view_->indexAt(at);
        return index.isValid() ? child(index.row()) : nullptr;
    }
    [[nodiscard]] QAccessibleInterface* focusChild() const override {
        if (view_ == nullptr || !view_->hasFocus() || !view_->currentIndex().isValid()) {
            return nullptr;
        }
        return child(view_->currentIndex().row());
    }

    // Returns nullptr for a heading, which is how ResultItemAccessible::child() comes to have none
    // there.
    [[nodiscard]] QAccessibleInterface* button(int row) const {
        if (row < 0 || row >= childCount() || view_->results()->is_heading(row)) {
            return nullptr;
        }
        return buttons_.get(row, [&] { return new GoToAccessible(view_, row); });
    }

  private:
    void forget() {
        items_.forget();
        buttons_.forget();
    }

    QPointer<SearchResultsView> view_;
    QMetaObject::Connection reset_;
    // Mutable because the const lookups child() and button() fill them on first use.
    mutable MadeInterfaces items_;
    mutable MadeInterfaces buttons_;
};

ResultsListAccessible* list_of(SearchResultsView* view) {
    // The factory below made it, for this view's class alone.
    return static_cast<ResultsListAccessible*>(QAccessible::queryAccessibleInterface(view));
}

QAccessibleInterface* GoToAccessible::parent() const {
    return view_ == nullptr ? nullptr : list_of(view_)->child(row_);
}

QAccessibleInterface* ResultItemAccessible::child(int index) const {
    return index == 0 && view_ != nullptr ? list_of(view_)->button(row_) : nullptr;
}

// Qt tries an object's class name and then those of its base classes, so a subclass of the view is
// matched as well. Returning nullptr leaves the object to Qt's other factories.
QAccessibleInterface* make_interface(const QString& class_name, QObject* object) {
    if (object != nullptr && object->isWidgetType() &&
        class_name == QLatin1String(SearchResultsView::staticMetaObject.className())) {
        return new ResultsListAccessible(static_cast<SearchResultsView*>(object));
    }
    return nullptr;
}

}  // namespace

void install_search_results_accessibility() {
    // The initializer of a local static runs on the first call alone, so later calls install
    // nothing.
    static const bool installed = [] {
        QAccessible::installFactory(make_interface);
        return true;
    }();
    (void)installed;
}

}  // namespace velmoro::ui
