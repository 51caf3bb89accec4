#pragma once
// The switch of a list's editor between its rows or forms and its JSON text: "以文本编辑" /
// "逐项编辑" above the editor, and beside it the line that says why a text cannot go back.

#include <QString>

#include "document/path.h"

class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace velmoro::ui {

class ViewSwitch {
  public:
    /// Puts the switch's line at the top of `layout`, in `outer`. Made after the views, it
    /// comes after them in the Tab order, the least used.
    ViewSwitch(QWidget* outer, QVBoxLayout* layout, const document::Path& path);

    [[nodiscard]] QPushButton* button() const { return button_; }

    /// The editor now shows its text (`text_view`) or its rows: the switch offers the other,
    /// the caption and path the builder gave `was` go to `now`, the widget that stands for the
    /// field, and the builder's JSON `hint` (if any) shows with the text alone.
    void shown(bool text_view, QWidget* was, QWidget* now, QLabel* hint) const;
    /// The text stays: says why beside the switch.
    void refuse(const QString& reason) const;

  private:
    QPushButton* button_;
    QLabel* reason_;
};

}  // namespace velmoro::ui
