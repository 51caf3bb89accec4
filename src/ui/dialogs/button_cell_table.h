#pragma once
// A table view whose cells may paint push buttons ("恢复", "恢复此项"), and reach them by the
// keyboard and a screen reader as buttons.
//
// Painted buttons keep a list of 10,000 backups as cheap as one of ten, but Qt's own accessible
// cells of an item view report every cell as a cell with text and no action, and Qt 6.4 offers
// no public way to change that. This view's accessible interface, installed through
// QAccessible::installFactory, gives each button cell the role of a button, its text as the
// name, what it acts on as the description, and the press action; Space or Enter on a button
// cell presses it, and Tab leaves the table instead of walking its cells. Its headers stay
// hidden, so that the cells a screen reader is told of are numbered as the interface numbers
// them.

#include <QTableView>
#include <functional>

namespace velmoro::ui {

class ButtonCellTable : public QTableView {
    Q_OBJECT
  public:
    /// Whether the cell at an index paints a button; pressing one calls `press`.
    using IsButton = std::function<bool(const QModelIndex&)>;
    using Press = std::function<void(const QModelIndex&)>;

    explicit ButtonCellTable(QWidget* parent = nullptr);

    void set_buttons(IsButton is_button, Press press);
    [[nodiscard]] bool is_button(const QModelIndex& index) const;
    /// Presses the button of `index`, if it is one; false otherwise.
    bool press(const QModelIndex& index);

    void reset() override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    IsButton is_button_;
    Press press_;
};

}  // namespace velmoro::ui
