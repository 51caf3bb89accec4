#pragma once
// The editor's two kinds of button, painted by themselves rather than through style sheets.
//
// Why: a style sheet puts every widget under it through Qt's style-sheet style, which parses
// and matches rules on each polish; on the main window that was a measurable share of the
// start-up (the window must open within 1.5 times a bare Qt window). Painting a rounded
// rectangle is cheaper, and picking the colour at paint time follows light and dark for free.

#include <QPushButton>

#include "ui/appearance.h"

namespace velmoro::ui {

/// A blue button with white text: the toolbar's and the dialogs' actions.
class AccentButton : public QPushButton {
    Q_OBJECT
  public:
    explicit AccentButton(const QString& text, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

/// A button without a background of its own until the pointer is over it or it is the active
/// one: the category list and the search button.
class FlatButton : public QPushButton {
    Q_OBJECT
  public:
    FlatButton(const QString& text, Qt::Alignment alignment, QWidget* parent = nullptr);

    void set_active(bool active);
    [[nodiscard]] bool is_active() const { return active_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Qt::Alignment alignment_;
    bool active_ = false;
};

}  // namespace velmoro::ui
