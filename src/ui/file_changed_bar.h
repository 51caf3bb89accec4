#pragma once
// The bar over the content panel that tells the user another program changed the file.

#include <QFrame>

class QLabel;
class QPushButton;

namespace velmoro::ui {

class FileChangedBar : public QFrame {
    Q_OBJECT
  public:
    /// Hidden until shown; what "重新加载" and "忽略" do is connected to their buttons.
    explicit FileChangedBar(QWidget* parent = nullptr);

    [[nodiscard]] QLabel* message() const { return message_; }
    [[nodiscard]] QPushButton* reload_button() const { return reload_button_; }
    [[nodiscard]] QPushButton* ignore_button() const { return ignore_button_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QLabel* message_;
    QPushButton* reload_button_;
    QPushButton* ignore_button_;
};

}  // namespace velmoro::ui
