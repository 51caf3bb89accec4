#pragma once
// The bar over the content panel that tells the user another program changed the file.

#include <QFrame>

namespace velmoro::ui {

class FileChangedBar : public QFrame {
    Q_OBJECT
  public:
    /// Hidden until shown. Its buttons are named "barReloadButton" and "barIgnoreButton".
    explicit FileChangedBar(QWidget* parent = nullptr);

  Q_SIGNALS:
    /// "重新加载": the other program's file is to be loaded.
    void reload_requested();
    /// "忽略": the other program's change is to be written over by the next save.
    void ignore_requested();

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace velmoro::ui
