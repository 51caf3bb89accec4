#pragma once
// "关于": names the program, the file it edits, and asks the user to keep a copy first.

#include <QDialog>

namespace velmoro::ui {

class AboutDialog : public QDialog {
    Q_OBJECT
  public:
    explicit AboutDialog(QWidget* parent = nullptr);
};

}  // namespace velmoro::ui
