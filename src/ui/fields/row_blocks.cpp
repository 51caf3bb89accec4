/*
 * Deals out block layouts row by row, keeping only the newest block open for more.
 */
#include "ui/fields/row_blocks.h"

#include <QVBoxLayout>
#include <QWidget>

namespace velmoro::ui {

RowBlocks::RowBlocks(QWidget* parent, QVBoxLayout* layout, QMargins margins, int spacing)
    : parent_(parent), layout_(layout), margins_(margins), spacing_(spacing) {}

QVBoxLayout* RowBlocks::next() {
    if (block_ == nullptr || count_ == ROWS_PER_BLOCK) {
        block_ = new QWidget(parent_);
        block_layout_ = new QVBoxLayout(block_);
        block_layout_->setContentsMargins(margins_);
        block_layout_->setSpacing(spacing_);
        layout_->addWidget(block_);
        count_ = 0;
    }
    // Every call counts as a row, used or not: calls 1 to 50 share a block, call 51 opens another.
    ++count_;
    return block_layout_;
}

}  // namespace velmoro::ui
