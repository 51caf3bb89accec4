#pragma once
// Long lists of rows (a category's fields) laid out in blocks, each block made only when it is
// wanted: when it scrolls within reach of the view, when the keyboard focus comes next to it,
// or when one of its rows is asked for (a search's "转到", an undo landing far down).
//
// Each block is a plain container widget holding up to ROWS_PER_BLOCK rows. Qt's repaint of
// newly shown widgets walks each one's siblings, so thousands of rows under one parent show in
// quadratic time; blocks keep it linear (5,000 rows: 0.8 s flat, 0.27 s in blocks of fifty).
// Made whole, a category of 1,000 fields still took 58 ms before it showed (four times a switch
// back to its kept page) and 5,000 fields 320 ms: a block not made yet is an empty placeholder
// as high as its rows will be, so that the scroll bar, the page's height and every scroll
// position are right from the start. Blocks of 25 rather than 50: the first one is made with
// the page and covers a screen, and a first visit to 1,000 fields took 3.6 ms with fifty,
// 2.6 ms with 25, beside 1.1 ms for a switch back.
//
//     RowBlocks rows(page, layout, heights, [&](std::size_t row, QWidget* block,
//                                               QVBoxLayout* block_layout) { ... });
//     rows.follow_view();        // blocks made as they come near the view
//     rows.build_row(0);         // the first screen, before the page is shown

#include <QObject>
#include <QPointer>
#include <cstddef>
#include <functional>
#include <vector>

class QVBoxLayout;
class QWidget;

namespace velmoro::ui {

inline constexpr int ROWS_PER_BLOCK = 25;

/// Drops the sizes the layouts under `root` hold, so that the next layout takes every widget's
/// size as it is now. A list's editor made off screen keeps those of before its rows came:
/// Qt renews them from requests it posts one level at a time, and a list shown as rows took a
/// few passes to settle 52 to 133 px higher than its first height.
void renew_sizes(QWidget* root);

class RowBlocks : public QObject {
    Q_OBJECT
  public:
    /// Makes row `row` into `block`, whose layout is `block_layout`.
    using MakeRow = std::function<void(std::size_t row, QWidget* block, QVBoxLayout* block_layout)>;

    /// Rows as many as `heights`, added to `layout` of `parent` in blocks; row `i` will be
    /// `heights[i]` pixels high once made. Nothing is made yet.
    RowBlocks(QWidget* parent, QVBoxLayout* layout, std::vector<int> heights, MakeRow make);

    /// From now on, the blocks within a view's height of what the scroll area showing `parent`
    /// shows are made as the page moves or is resized, and the blocks beside the one the
    /// keyboard focus enters, so that Tab and Shift+Tab always find the next field.
    void follow_view();

    /// Makes the block holding row `row`, if not made yet, and lays the page out at once.
    void build_row(std::size_t row);
    /// Makes every block: for a page measured whole, or a list that is short anyway.
    void build_all();
    /// Makes the blocks within reach of the view.
    void build_near_view();

    [[nodiscard]] std::size_t size() const { return rows_; }
    [[nodiscard]] bool is_built(std::size_t row) const;

  Q_SIGNALS:
    /// The rows `first` to `end` (excluded) were made, laid out and put in the Tab order.
    void rows_made(std::size_t first, std::size_t end);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Block {
        QWidget* widget = nullptr;
        std::size_t first = 0;
        std::size_t end = 0;
        int height = 0;  // as estimated, until made
        bool built = false;
        QPointer<QWidget> last_focus;  // its last field in the Tab order, once made
    };

    void build(std::size_t block);
    /// Lays out the widgets above a block made while its page is shown, now rather than when
    /// Qt's posted request comes, so that the position of every row is known at once.
    void lay_out_now(const Block& made) const;
    /// Puts the fields of `block` into the window's Tab order after those of the block made
    /// before it: Qt puts a new widget at the end of its window's chain, after the toolbar.
    void link_tab_order(Block& block);
    void focus_moved(QWidget* now);
    /// Notes the widget at the top of the view and where it stands on the page.
    void remember_anchor();
    /// The page changed its height (rows made, a list's rows settling, a mark's line): what
    /// stood at the top of the view is put back there.
    void keep_anchor();

    QWidget* parent_;
    QVBoxLayout* layout_;
    MakeRow make_;
    std::size_t rows_ = 0;
    std::vector<Block> blocks_;
    QWidget* tab_start_ = nullptr;  // hidden: where the list's place in the Tab order begins
    QPointer<QWidget> anchor_;      // the widget at the top of the view when it last moved
    int anchor_y_ = 0;
    bool following_ = false;
    bool building_ = false;
    bool moved_while_building_ = false;
};

}  // namespace velmoro::ui
