#pragma once
// The main window's bold headings, drawn by painting the regular face twice, a pixel apart.
//
// Why not QFont::setBold: the headings are Chinese, and the bold Chinese face is a second font
// file of 20 MB. Loading it for the window's first frame cost about 3 MiB of memory and 3 ms
// of start-up (measured against the same window with regular headings), a third of what the
// editor adds to a bare Qt window. Dialogs opened later use the real bold face.
//
// The glyphs are the application font's (12 px) under a scaling painter: each other size would
// be two more font engines (Latin and Chinese) set up through fontconfig, 8 million
// instructions of the first frame for its 14 and 16 pixel headings. The offset stays one
// logical pixel, so at twice the scale it is two device pixels and the weight keeps its
// proportion.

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

  private:
    [[nodiscard]] qreal scale() const;
    [[nodiscard]] QFont drawn_font() const;

    int pixel_size_;
};

}  // namespace velmoro::ui
