#pragma once
// Long lists of rows (a category's fields) laid out in blocks.
//
// Each block is a plain container widget holding up to ROWS_PER_BLOCK rows. Qt's repaint of
// newly shown widgets walks each one's siblings, so thousands of rows under one parent show in
// quadratic time; blocks of fifty keep it linear (5,000 rows: 0.8 s flat, 0.27 s in blocks).

#include <QMargins>

class QVBoxLayout;
class QWidget;

namespace velmoro::ui {

inline constexpr int ROWS_PER_BLOCK = 50;

class RowBlocks {
  public:
    /// Blocks become children of `parent` and are added to `layout`, each with `margins`
    /// around its rows and `spacing` between them.
    RowBlocks(QWidget* parent, QVBoxLayout* layout, QMargins margins = {}, int spacing = 0);

    /// Makes room for one more row, opening a new block when the last one is full, and gives
    /// the block's layout; the row's widgets are children of `block()`.
    QVBoxLayout* next();
    [[nodiscard]] QWidget* block() const { return block_; }

  private:
    QWidget* parent_;
    QVBoxLayout* layout_;
    QMargins margins_;
    int spacing_;
    QWidget* block_ = nullptr;
    QVBoxLayout* block_layout_ = nullptr;
    int count_ = 0;
};

}  // namespace velmoro::ui
