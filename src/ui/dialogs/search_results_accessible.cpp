#include "ui/dialogs/search_results_accessible.h"

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QAccessibleWidget>
#include <QItemSelectionModel>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <map>

#include "document/path.h"
#include "ui/common/ui_support.h"
#include "ui/dialogs/search_results.h"

namespace velmoro::ui {

namespace {

QWindow* window_of(const QWidget* widget) {
    if (widget == nullptr) {
        return nullptr;
    }
    const QWidget* top = widget->window();
    return top->windowHandle();
}

QRect on_screen(const SearchResultsView* view, const QRect& in_viewport) {
    if (!in_viewport.isValid()) {
        return {};
    }
    return {view->viewport()->mapToGlobal(in_viewport.topLeft()), in_viewport.size()};
}

class ResultsListAccessible;

ResultsListAccessible* list_of(SearchResultsView* view);

/// A result's "转到".
class GoToAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    GoToAccessible(SearchResultsView* view, int row) : view_(view), row_(row) {}

    [[nodiscard]] bool isValid() const override {
        return view_ != nullptr && row_ < view_->results()->rowCount() &&
               !view_->results()->is_heading(row_);
    }
    [[nodiscard]] QObject* object() const override { return nullptr; }
    [[nodiscard]] QWindow* window() const override { return window_of(view_); }
    [[nodiscard]] QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    [[nodiscard]] QAccessibleInterface* parent() const override;
    [[nodiscard]] QAccessibleInterface* child(int) const override { return nullptr; }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    [[nodiscard]] QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Name || !isValid()) {
            return {};
        }
        return QStringLiteral("转到 %1").arg(qs(document::dotted(view_->results()->path(row_))));
    }
    void setText(QAccessible::Text, const QString&) override {}
    [[nodiscard]] QRect rect() const override {
        return isValid() ? on_screen(view_, view_->go_to_rect(row_)) : QRect();
    }
    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::Button; }
    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = !isValid() || rect().isEmpty();
        state.offscreen = state.invisible;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    [[nodiscard]] QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name == pressAction() && isValid()) {
            view_->press_go_to(row_);
        }
    }
    [[nodiscard]] QStringList keyBindingsForAction(const QString& name) const override {
        if (name != pressAction()) {
            return {};
        }
        return {QStringLiteral("Return"), QStringLiteral("Space")};
    }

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
    [[nodiscard]] QObject* object() const override { return nullptr; }
    [[nodiscard]] QWindow* window() const override { return window_of(view_); }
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
        return child_interface != nullptr && child_interface == child(0) ? 0 : -1;
    }
    [[nodiscard]] QString text(QAccessible::Text kind) const override {
        if (!isValid()) {
            return {};
        }
        const QModelIndex index = view_->results()->index(row_, 0);
        switch (kind) {
            case QAccessible::Name:
                return index.data(SearchResultsModel::PathTextRole).toString();
            case QAccessible::Description:
                return index.data(SearchResultsModel::ValueTextRole).toString();
            default:
                return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    [[nodiscard]] QRect rect() const override {
        if (!isValid()) {
            return {};
        }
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
        if (!heading()) {
            const QModelIndex index = view_->results()->index(row_, 0);
            state.selectable = true;
            state.focusable = true;
            state.selected = view_->selectionModel()->isSelected(index);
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
        reset_ = QObject::connect(view->results(), &QAbstractItemModel::modelAboutToBeReset, view,
                                  [this] { forget(); });
    }
    ~ResultsListAccessible() override {
        QObject::disconnect(reset_);
        forget();
    }
    ResultsListAccessible(const ResultsListAccessible&) = delete;
    ResultsListAccessible& operator=(const ResultsListAccessible&) = delete;

    [[nodiscard]] int childCount() const override {
        return view_ == nullptr ? 0 : view_->results()->rowCount();
    }
    [[nodiscard]] QAccessibleInterface* child(int index) const override {
        return index < 0 || index >= childCount() ? nullptr
                                                  : made<ResultItemAccessible>(items_, index);
    }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface* child_interface) const override {
        for (const auto& [row, id] : items_) {
            if (QAccessible::accessibleInterface(id) == child_interface) {
                return row;
            }
        }
        return -1;
    }
    [[nodiscard]] QAccessibleInterface* childAt(int x, int y) const override {
        if (view_ == nullptr) {
            return nullptr;
        }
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

    [[nodiscard]] QAccessibleInterface* button(int row) const {
        if (row < 0 || row >= childCount() || view_->results()->is_heading(row)) {
            return nullptr;
        }
        return made<GoToAccessible>(buttons_, row);
    }

  private:
    template <typename Interface>
    QAccessibleInterface* made(std::map<int, QAccessible::Id>& known, int row) const {
        const auto found = known.find(row);
        if (found != known.end()) {
            return QAccessible::accessibleInterface(found->second);
        }
        QAccessibleInterface* made = new Interface(view_, row);
        known.emplace(row, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    void forget() {
        for (auto* known : {&items_, &buttons_}) {
            for (const auto& [row, id] : *known) {
                QAccessible::deleteAccessibleInterface(id);
            }
            known->clear();
        }
    }

    QPointer<SearchResultsView> view_;
    QMetaObject::Connection reset_;
    mutable std::map<int, QAccessible::Id> items_;
    mutable std::map<int, QAccessible::Id> buttons_;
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

QAccessibleInterface* make_interface(const QString& class_name, QObject* object) {
    if (object != nullptr && object->isWidgetType() &&
        class_name == QLatin1String(SearchResultsView::staticMetaObject.className())) {
        return new ResultsListAccessible(static_cast<SearchResultsView*>(object));
    }
    return nullptr;
}

}  // namespace

void install_search_results_accessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(make_interface);
        return true;
    }();
    (void)installed;
}

}  // namespace velmoro::ui
