#include "ui/fields/row_blocks.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <numeric>

namespace velmoro::ui {

void renew_sizes(QWidget* root) {
    for (QWidget* inner : root->findChildren<QWidget*>()) {
        inner->updateGeometry();
    }
    for (QLayout* inner : root->findChildren<QLayout*>()) {
        inner->invalidate();
    }
}

RowBlocks::RowBlocks(QWidget* parent, QVBoxLayout* layout, std::vector<int> heights, MakeRow make)
    : QObject(parent),
      parent_(parent),
      layout_(layout),
      make_(std::move(make)),
      rows_(heights.size()) {
    tab_start_ = new QWidget(parent_);
    tab_start_->setFocusPolicy(Qt::TabFocus);
    tab_start_->hide();
    for (std::size_t first = 0; first < rows_; first += ROWS_PER_BLOCK) {
        Block block;
        block.first = first;
        block.end = std::min(rows_, first + ROWS_PER_BLOCK);
        block.height = std::accumulate(heights.begin() + static_cast<std::ptrdiff_t>(first),
                                       heights.begin() + static_cast<std::ptrdiff_t>(block.end), 0);
        block.widget = new QWidget(parent_);
        block.widget->setFixedHeight(block.height);
        layout_->addWidget(block.widget);
        blocks_.push_back(block);
    }
}

void RowBlocks::follow_view() {
    if (following_) {
        return;
    }
    following_ = true;
    parent_->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { focus_moved(now); });
}

bool RowBlocks::is_built(std::size_t row) const {
    const std::size_t block = row / ROWS_PER_BLOCK;
    return block < blocks_.size() && blocks_[block].built;
}

void RowBlocks::build_row(std::size_t row) {
    build(row / ROWS_PER_BLOCK);
    if (moved_while_building_) {
        build_near_view();
    }
}

void RowBlocks::build_all() {
    for (std::size_t block = 0; block < blocks_.size(); ++block) {
        build(block);
    }
}

bool RowBlocks::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                               event->type() == QEvent::Show)) {
        if (building_) {
            // Laid out in passes while a block is made, the page passes through heights it
            // does not keep (a list of more items than it shows was 56 px higher for one
            // pass): the view is put back once, from the anchor of before, when it is done.
            build_near_view();
            return QObject::eventFilter(watched, event);
        }
        if (event->type() == QEvent::Resize) {
            keep_anchor();
        }
        build_near_view();
        remember_anchor();
    }
    return QObject::eventFilter(watched, event);
}

void RowBlocks::build_near_view() {
    if (building_) {
        moved_while_building_ = true;
        return;
    }
    QWidget* viewport = parent_->parentWidget();
    if (!following_ || viewport == nullptr || !parent_->isVisible()) {
        return;
    }
    do {
        moved_while_building_ = false;
        // A quarter of a view ahead on either side: a block is made before it is seen, so
        // that one whose height the estimate missed moves nothing on screen.
        const int view = viewport->height();
        const int top = -parent_->y() - view / 4;
        const int bottom = -parent_->y() + view + view / 4;
        for (std::size_t block = 0; block < blocks_.size(); ++block) {
            const QWidget* widget = blocks_[block].widget;
            if (!blocks_[block].built && widget->y() < bottom &&
                widget->y() + widget->height() > top) {
                build(block);
            }
        }
    } while (moved_while_building_);
}

void RowBlocks::build(std::size_t index) {
    if (index >= blocks_.size() || blocks_[index].built) {
        return;
    }
    Block& block = blocks_[index];
    block.built = true;
    const bool guarded = building_;
    building_ = true;
    QWidget* viewport = parent_->parentWidget();
    const bool shown = following_ && viewport != nullptr && parent_->isVisible();

    auto* block_layout = new QVBoxLayout(block.widget);
    block_layout->setContentsMargins(0, 0, 0, 0);
    block_layout->setSpacing(0);
    // Made hidden and shown at once: rows added to a widget on screen are shown one by one
    // from Qt's event queue, after the paint that this scroll has already asked for.
    auto* rows = new QWidget(block.widget);
    auto* rows_layout = new QVBoxLayout(rows);
    rows_layout->setContentsMargins(0, 0, 0, 0);
    rows_layout->setSpacing(0);
    for (std::size_t row = block.first; row < block.end; ++row) {
        make_(row, rows, rows_layout);
    }
    block_layout->addWidget(rows);
    renew_sizes(rows);
    block.widget->setMinimumHeight(0);
    block.widget->setMaximumHeight(QWIDGETSIZE_MAX);
    if (block.widget->isVisible()) {
        rows->show();
    }
    link_tab_order(block);
    // Told before the page is laid out: what attaches to the new rows (a mark's reason under
    // its field) makes them higher too.
    Q_EMIT rows_made(block.first, block.end);
    if (shown) {
        // The page grows or shrinks by what the estimate missed (a caption in a script of its
        // own font, a mark's line): keep_anchor holds what is on screen where it was.
        lay_out_now(block);
    }
    building_ = guarded;
    if (shown && !guarded) {
        keep_anchor();
        remember_anchor();
    }
}

void RowBlocks::remember_anchor() {
    QWidget* viewport = parent_->parentWidget();
    if (!following_ || viewport == nullptr || !parent_->isVisible()) {
        anchor_ = nullptr;
        return;
    }
    // A widget a row holds itself (a caption, an editor), else the block's: not one inside an
    // editor, where a list's own rows move as it scrolls.
    QWidget* found = parent_->childAt(QPoint(20, -parent_->y() + 1));
    const auto depth = [this](const QWidget* widget) {
        int levels = 0;
        for (; widget != nullptr && widget != parent_; widget = widget->parentWidget()) {
            ++levels;
        }
        return widget == parent_ ? levels : -1;
    };
    // Below the page: a block, its rows, then what a row holds.
    while (found != nullptr && found != parent_ && depth(found) > 3) {
        found = found->parentWidget();
    }
    anchor_ = found == parent_ ? nullptr : found;
    if (anchor_ != nullptr) {
        anchor_y_ = anchor_->mapTo(parent_, QPoint(0, 0)).y();
    }
}

void RowBlocks::keep_anchor() {
    QWidget* viewport = parent_->parentWidget();
    if (!anchor_ || viewport == nullptr || !parent_->isAncestorOf(anchor_)) {
        return;
    }
    const int moved = anchor_->mapTo(parent_, QPoint(0, 0)).y() - anchor_y_;
    if (moved == 0) {
        return;
    }
    anchor_y_ += moved;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(viewport->parentWidget())) {
        // Told while the scroll area resizes the page, before it widens the bar's range to
        // the new height: the value would be cut to the old end.
        QScrollBar* bar = area->verticalScrollBar();
        const int value = bar->value() + moved;
        bar->setMaximum(std::max(bar->maximum(), value));
        bar->setValue(value);
    }
}

void RowBlocks::lay_out_now(const Block& made) const {
    if (QLayout* own = made.widget->layout()) {
        own->activate();
    }
    // Twice: a line that wraps (a mark's reason) knows its height only once the first pass gave
    // it its width.
    for (int pass = 0; pass < 2; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(parent_, &request);
    }
}

void RowBlocks::link_tab_order(Block& block) {
    QWidget* after = tab_start_;
    const auto index = static_cast<std::size_t>(&block - blocks_.data());
    for (std::size_t before = index; before-- > 0;) {
        const Block& earlier = blocks_[before];
        if (!earlier.built || !earlier.last_focus) {
            continue;
        }
        after = earlier.last_focus;
        // What a mark put after its field ("还原") belongs to that block's stretch of the chain.
        for (QWidget* next = after->nextInFocusChain();
             next != after && earlier.widget->isAncestorOf(next); next = next->nextInFocusChain()) {
            if (next->focusPolicy() != Qt::NoFocus) {
                after = next;
            }
        }
        break;
    }
    for (QWidget* widget : block.widget->findChildren<QWidget*>()) {
        if ((widget->focusPolicy() & Qt::TabFocus) != 0 && widget->focusProxy() == nullptr) {
            QWidget::setTabOrder(after, widget);
            after = widget;
            block.last_focus = widget;
        }
    }
}

void RowBlocks::focus_moved(QWidget* now) {
    if (now == nullptr || !parent_->isAncestorOf(now)) {
        return;
    }
    QWidget* child = now;
    while (child->parentWidget() != parent_) {
        child = child->parentWidget();
    }
    const auto found = std::find_if(blocks_.begin(), blocks_.end(),
                                    [&](const Block& block) { return block.widget == child; });
    if (found == blocks_.end()) {
        return;
    }
    const auto index = static_cast<std::size_t>(found - blocks_.begin());
    if (index > 0) {
        build(index - 1);
    }
    build(index + 1);
    if (moved_while_building_) {
        build_near_view();
    }
}

}  // namespace velmoro::ui
