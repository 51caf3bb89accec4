#pragma once
// The main window's bold headings, drawn by painting the regular face twice, a pixel apart.
//
// Why not QFont::setBold: the headings are Chinese, and the bold Chinese face is a second font
// file of 20 MB. Loading it for the window's first frame cost about 3 MiB of memory and 3 ms
// of start-up (measured against the same window with regular headings), a third of what the
// editor adds to a bare Qt window. Dialogs opened later use the real bold face.

#include <QLabel>

namespace velmoro::ui {

class HeadingLabel : public QLabel {
    Q_OBJECT
  public:
    HeadingLabel(const QString& text, int pixel_size, QWidget* parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace velmoro::ui
