#pragma once
// The row of controls across the top of the main window.

#include <QKeySequence>
#include <QWidget>

class QCheckBox;
class QHBoxLayout;
class QPushButton;

namespace velmoro::ui {

class Toolbar : public QWidget {
    Q_OBJECT
  public:
    explicit Toolbar(QWidget* parent = nullptr);

    /// Adds a button `width` wide with 5 pixels on each side, for the caller to connect;
    /// `keys`, when given, click it too. Found by `object_name`. When the window is too narrow
    /// for every control at its width, the buttons give way down to their text's width.
    QPushButton* add_button(const QString& object_name, const QString& text, int width,
                            const QKeySequence& keys = {});
    /// Adds a check box with 15 pixels on each side.
    QCheckBox* add_check_box(const QString& object_name, const QString& text);
    void add_stretch();

    /// The button of that object name; nullptr when there is none.
    [[nodiscard]] QPushButton* button(const QString& object_name) const;

    /// Puts the toolbar's controls last in its window's Tab order, after whatever was added to
    /// the window since: the category list and the fields come first, as the eye reads them
    /// from the list across to the fields, and Tab from the last field reaches "保存配置".
    /// Fields built later join the order at its end, so the window calls this after each.
    void move_to_end_of_tab_order();

  private:
    QHBoxLayout* layout_;
};

}  // namespace velmoro::ui
