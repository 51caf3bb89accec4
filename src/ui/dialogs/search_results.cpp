/*
 * Turns search matches into rows of ready-made text, draws them as framed entries with a painted
 * "转到" button, and reports which setting the user wants to go to. The model holds the rows, and a
 * row with an empty path is the heading. The delegate measures and paints through result_geometry,
 * and the view finds the button under the pointer through the same function, so the drawn and the
 * clickable places agree as long as all three use the same width, fonts and wrapping. Mouse and
 * keyboard both end in press_go_to, which emits go_to_requested.
 */
#include "ui/dialogs/search_results.h"

#include <QAccessible>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>

#include "catalog/catalog.h"
#include "document/text_forms.h"
#include "document/utf8_text.h"
#include "ui/common/appearance.h"
#include "ui/common/buttons.h"
#include "ui/common/ui_support.h"
#include "ui/dialogs/search_results_accessible.h"

namespace velmoro::ui {

namespace {

// The widest a text line gets, in pixels, however wide the dialog is; VALUE_CHARS counts
// characters instead.
constexpr int WRAP_WIDTH = 450;
constexpr std::size_t VALUE_CHARS = 50;

// A result row, from its edge inwards: the row's margin, then the texts' margins inside it,
// then the "转到" button under the texts at the right.
constexpr QMargins ROW_MARGINS(5, 3, 5, 3);
// Used on both sides of the texts, and also as the gap between the button and the frame's right
// edge.
constexpr int TEXT_INDENT = 10;
constexpr int TEXT_TOP = 5;
constexpr int TEXT_BOTTOM = 5;
constexpr int BUTTON_MARGIN = 5;
constexpr QSize BUTTON_SIZE(60, 25);
constexpr int HEADING_MARGIN = 10;

/// The first VALUE_CHARS characters (code points, so Chinese is never cut inside a character)
/// and "..." when there was more: a whole section's display text would fill the dialog.
std::string shortened(const std::string& text) {
    // The cut is a length in bytes that ends on a whole character. For 60 Chinese characters of 3
    // bytes each it is 150 of 180 bytes, so "..." is added; for exactly 50 characters it equals
    // the size and the text stays as it is.
    const std::size_t cut = document::code_point_prefix(text, VALUE_CHARS);
    return cut == text.size() ? text : text.substr(0, cut) + "...";
}

// Measuring and painting both take the font from here; a different font in one of them would make
// the texts overrun their rectangles.
QFont path_font() {
    return ui_font(11, true);
}

QFont value_font() {
    return ui_font(10);
}

/// Words wrap at their ends, and a word longer than the line (a long path or URL) anywhere.
QTextOption wrapping() {
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// Breaks the text into lines as painting will, without drawing, and adds up their heights. The sum
// is rounded up so that the last line is not clipped, and is at least one line of the font.
int wrapped_height(const QFont& font, const QString& text, int width) {
    QTextLayout layout(text, font);
    layout.setTextOption(wrapping());
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height += line.height();
    }
    layout.endLayout();
    return std::max(static_cast<int>(std::ceil(height)), QFontMetrics(font).height());
}

/// Where the parts of a result row lie within `row` (the row's whole rectangle).
struct ResultGeometry {
    // The rounded outline around the texts and the button, inside the row's margins.
    QRect frame;
    QRect path;
    QRect value;
    QRect button;
};

// A row 600 wide leaves 600 - 10 - 20 = 570, which is capped at 450; a row 400 wide gives 370. The
// lower limit of 1 keeps the width positive while the view is very narrow.
int text_width(int row_width) {
    return std::max(1, std::min(WRAP_WIDTH, row_width - ROW_MARGINS.left() - ROW_MARGINS.right() -
                                                2 * TEXT_INDENT));
}

// Only the position and width of the row matter; its height is ignored, so sizeHint can pass 0 and
// learn the height from the result. With the row's top at 0, a path 18 high and a value 16 high,
// the path starts at 8, the value at 26 and the button at 52, and the frame ends at 81.
ResultGeometry result_geometry(const QRect& row, const QString& path_text,
                               const QString& value_text) {
    ResultGeometry at;
    at.frame = row.marginsRemoved(ROW_MARGINS);
    const int width = text_width(row.width());
    const int left = at.frame.left() + TEXT_INDENT;
    at.path = QRect(left, at.frame.top() + TEXT_TOP, width,
                    wrapped_height(path_font(), path_text, width));
    at.value =
        QRect(left, at.path.bottom() + 1, width, wrapped_height(value_font(), value_text, width));
    // QRect's right() and bottom() name the last pixel inside, hence the + 1 terms. In a row 600
    // wide the frame's right is 594 and the button covers 525 to 584.
    at.button = QRect(QPoint(at.frame.right() - TEXT_INDENT - BUTTON_SIZE.width() + 1,
                             at.value.bottom() + 1 + TEXT_BOTTOM + BUTTON_MARGIN),
                      BUTTON_SIZE);
    // Replaces the bottom taken from the row, now that the height of the contents is known.
    at.frame.setBottom(at.button.bottom() + BUTTON_MARGIN);
    return at;
}

}  // namespace

// --- The model ---

SearchResultsModel::SearchResultsModel(QObject* parent) : QAbstractListModel(parent) {}

// The texts are made once here, so painting does not go back to the catalog or the value. The
// match must have a value, as it is dereferenced unchecked, and a path that is not empty, or the
// row would count as a heading.
void SearchResultsModel::add(const editing::SearchMatch& match) {
    const std::string path = document::dotted(match.path);
    const std::string description = catalog::get_description(path);
    const std::string desc_text = description.empty() ? "" : " (" + description + ")";
    rows_.push_back({match.path, qs(path + desc_text),
                     qs("值: " + shortened(document::display_text(*match.value)))});
}

void SearchResultsModel::set_results(const std::vector<editing::SearchMatch>& found,
                                     const std::vector<editing::SearchMatch>& also_found,
                                     const QString& further_heading) {
    // The rows change only between the begin and end calls, which make attached views drop their
    // indexes, current row and selection. Without them a view would go on using rows that no
    // longer exist.
    beginResetModel();
    rows_.clear();
    rows_.reserve(found.size() + also_found.size() + 1);
    for (const auto& match : found) {
        add(match);
    }
    // With an empty heading the further results follow directly, as when the search dialog has no
    // plain matches and its label already explains them.
    if (!also_found.empty() && !further_heading.isEmpty()) {
        rows_.push_back({{}, further_heading, {}});
    }
    for (const auto& match : also_found) {
        add(match);
    }
    endResetModel();
}

// The rows have no children. Answering the full count for a valid parent would make the tree view
// believe that each row contains the whole list again.
int SearchResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant SearchResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
        case PathTextRole:
            return row.path_text;
        case Qt::AccessibleDescriptionRole:
        case ValueTextRole:
            return row.value_text;
        case HeadingRole:
            // No flag is stored: the empty path is what marks a heading, here and in is_heading,
            // flags and result_count.
            return row.path.empty();
        default:
            return {};
    }
}

Qt::ItemFlags SearchResultsModel::flags(const QModelIndex& index) const {
    // The heading is passed over by the arrow keys, as a disabled row is.
    if (!index.isValid() || is_heading(index.row())) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// False for a row out of range too, so a false answer does not prove that the row exists.
bool SearchResultsModel::is_heading(int row) const {
    return row >= 0 && row < rowCount() && rows_[static_cast<std::size_t>(row)].path.empty();
}

// The reference points into the rows and dies with the next set_results; copy the path if anything
// may search in between. A row out of range gives a shared empty path.
const document::Path& SearchResultsModel::path(int row) const {
    static const document::Path none;
    return row >= 0 && row < rowCount() ? rows_[static_cast<std::size_t>(row)].path : none;
}

int SearchResultsModel::result_count() const {
    return static_cast<int>(std::count_if(rows_.begin(), rows_.end(),
                                          [](const Row& row) { return !row.path.empty(); }));
}

// --- Drawing ---

class SearchResultDelegate final : public QStyledItemDelegate {
  public:
    explicit SearchResultDelegate(SearchResultsView* view)
        : QStyledItemDelegate(view), view_(view) {}

    // The width comes from the viewport and not from the option, because the wrapping and so the
    // height depend on it. With the numbers given at result_geometry, the height is 81 + 1 + 3 =
    // 85.
    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem&,
                                 const QModelIndex& index) const override {
        const int width = view_->viewport()->width();
        if (index.data(SearchResultsModel::HeadingRole).toBool()) {
            return {width, 2 * HEADING_MARGIN + QFontMetrics(view_->font()).height()};
        }
        const ResultGeometry at = result_geometry(
            QRect(0, 0, width, 0), index.data(SearchResultsModel::PathTextRole).toString(),
            index.data(SearchResultsModel::ValueTextRole).toString());
        return {width, at.frame.bottom() + 1 + ROW_MARGINS.bottom()};
    }

    // The rectangle in the option must span the viewport's width, as drawRow makes it; otherwise
    // the texts would wrap differently from what sizeHint measured.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        painter->save();
        const QPalette& palette = view_->palette();
        const Mode mode = current_mode();
        if (index.data(SearchResultsModel::HeadingRole).toBool()) {
            painter->setPen(palette.color(QPalette::WindowText));
            painter->setFont(view_->font());
            painter->drawText(option.rect.adjusted(HEADING_MARGIN, 0, -HEADING_MARGIN, 0),
                              Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
            painter->restore();
            return;
        }
        const QString path_text = index.data(SearchResultsModel::PathTextRole).toString();
        const QString value_text = index.data(SearchResultsModel::ValueTextRole).toString();
        const ResultGeometry at = result_geometry(option.rect, path_text, value_text);
        const bool current = view_->currentIndex() == index;

        painter->setRenderHint(QPainter::Antialiasing);
        painter->setBrush(current ? pick(CATEGORY_HOVER, mode) : QBrush(Qt::NoBrush));
        // The current row keeps its filled background without the focus, but the thick accent
        // frame and the button's focus look need the keyboard focus in the view.
        const bool focused = current && view_->hasFocus();
        painter->setPen(
            QPen(focused ? pick(ACCENT, mode) : palette.color(QPalette::Mid), focused ? 2.0 : 1.0));
        // Moved in by half a pixel so that a pen 1 wide covers whole pixels and does not blur
        // across two.
        painter->drawRoundedRect(QRectF(at.frame).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);

        painter->setPen(palette.color(QPalette::WindowText));
        painter->setFont(path_font());
        painter->drawText(QRectF(at.path), path_text, wrapping());
        painter->setFont(value_font());
        painter->drawText(QRectF(at.value), value_text, wrapping());

        painter->setFont(view_->font());
        const int row = index.row();
        // The hovered and pressed rows are private state of the view, read here through its friend
        // declaration; whoever changes them must also have the viewport repainted.
        paint_accent_button(*painter, at.button, QStringLiteral("转到"),
                            {mode, view_->hovered_ == row, view_->pressed_ == row, focused, true});
        painter->restore();
    }

  private:
    SearchResultsView* view_;
};

// --- The view ---

SearchResultsView::SearchResultsView(QWidget* parent)
    : QTreeView(parent), model_(new SearchResultsModel(this)) {
    install_search_results_accessibility();
    setObjectName(QStringLiteral("searchResults"));
    setAccessibleName(QStringLiteral("搜索结果"));
    setModel(model_);
    setItemDelegate(new SearchResultDelegate(this));
    setHeaderHidden(true);
    // The model has one column, and this stretches it across the view.
    header()->setStretchLastSection(true);
    setRootIsDecorated(false);
    setIndentation(0);
    setItemsExpandable(false);
    // Per item: the view then measures the rows it draws and the last screenful only. Per
    // pixel it would measure every row to know the scroll bar's range.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Heights differ with the wrapping and for the heading, so the tree may not take the first
    // row's height for all.
    setUniformRowHeights(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without tracking, move events come only while a button is held, and the hover look would not
    // follow the pointer.
    setMouseTracking(true);
    setFrameShape(QFrame::StyledPanel);
    // The rows stand on the dialog's colour, as the widgets they were did.
    viewport()->setBackgroundRole(QPalette::Window);
}

// The range is checked besides is_heading, which is false for rows that do not exist. A delayed
// double click can bring such a row after a new search.
void SearchResultsView::press_go_to(int row) {
    if (model_->is_heading(row) || row < 0 || row >= model_->rowCount()) {
        return;
    }
    const document::Path path = model_->path(row);  // the receiver may search anew
    Q_EMIT go_to_requested(path);
}

// For a row out of range the index is invalid and so is its rectangle, which gives an empty
// result.
QRect SearchResultsView::go_to_rect(int row) const {
    if (model_->is_heading(row)) {
        return {};
    }
    const QModelIndex index = model_->index(row, 0);
    const QRect shown = visualRect(index);
    if (!shown.isValid()) {
        return {};
    }
    // Widened to the whole viewport exactly as drawRow does, so that the button is computed where
    // it was painted.
    const QRect whole(0, shown.top(), viewport()->width(), shown.height());
    return result_geometry(whole, index.data(SearchResultsModel::PathTextRole).toString(),
                           index.data(SearchResultsModel::ValueTextRole).toString())
        .button;
}

// A heading needs no test of its own: its go_to_rect is empty and contains no point.
int SearchResultsView::go_to_at(const QPoint& point) const {
    const QModelIndex index = indexAt(point);
    if (!index.isValid() || !go_to_rect(index.row()).contains(point)) {
        return -1;
    }
    return index.row();
}

// Repaints only when the row changes, so moving the pointer within one button costs nothing; -1
// means no button and restores the arrow.
void SearchResultsView::set_hovered(int row) {
    if (hovered_ != row) {
        hovered_ = row;
        viewport()->update();
        viewport()->setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
}

void SearchResultsView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // With a current row the key ends here and does not reach QTreeView; without one it
            // gets the tree's usual handling.
            if (currentIndex().isValid()) {
                press_go_to(currentIndex().row());
                event->accept();
                return;
            }
            break;
        default:
            break;
    }
    QTreeView::keyPressEvent(event);
}

void SearchResultsView::mousePressEvent(QMouseEvent* event) {
    QTreeView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        // Becomes -1 when the press is not on a button, which makes the release do nothing.
        pressed_ = go_to_at(event->position().toPoint());
        viewport()->update();
    }
}

void SearchResultsView::mouseReleaseEvent(QMouseEvent* event) {
    // Remembered and cleared first, so the button is repainted as released whether or not the
    // click counts.
    const int pressed = pressed_;
    pressed_ = -1;
    QTreeView::mouseReleaseEvent(event);
    viewport()->update();
    // Press and release must be on the same row's button: pressing on row 3 and letting go on row
    // 4 asks for nothing.
    if (event->button() == Qt::LeftButton && pressed >= 0 &&
        go_to_at(event->position().toPoint()) == pressed) {
        // Comes last because the receiver may replace the rows or close the dialog.
        press_go_to(pressed);
    }
}

void SearchResultsView::mouseMoveEvent(QMouseEvent* event) {
    set_hovered(go_to_at(event->position().toPoint()));
    QTreeView::mouseMoveEvent(event);
}

void SearchResultsView::leaveEvent(QEvent* event) {
    // No move events come from outside the viewport, so the last button would otherwise stay
    // highlighted.
    set_hovered(-1);
    QTreeView::leaveEvent(event);
}

// Works anywhere on a result row, not just on its button. It leaves pressed_ alone, so the release
// that ends the double click requests nothing itself.
void SearchResultsView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid() && !model_->is_heading(index.row())) {
        // Left to the event loop: going there may close the dialog, and the view must not be
        // destroyed while its own event is still being delivered.
        QTimer::singleShot(0, this, [this, row = index.row()] { press_go_to(row); });
        event->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(event);
}

void SearchResultsView::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    // The texts wrap to the width: every row's height is to be measured again, as it is drawn.
    if (viewport()->width() != laid_out_width_) {
        // Starts at -1, so the first resize always lays out. A change of height alone skips this,
        // as it leaves the wrapping as it was.
        laid_out_width_ = viewport()->width();
        scheduleDelayedItemsLayout();
    }
}

void SearchResultsView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyleOptionViewItem row = option;
    row.rect = QRect(0, option.rect.top(), viewport()->width(), option.rect.height());
    // Calls the delegate directly and bypasses the tree's own row painting, so what a row shows is
    // entirely up to the delegate.
    itemDelegate()->paint(painter, row, index);
}

// QTreeView's own versions tell a screen reader of the current and selected row by a child
// number that counts its header, hidden or not: one more than the row, which our list's
// items are numbered by. The item view's versions do the rest of the work.
void SearchResultsView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // NOLINTNEXTLINE(bugprone-parent-virtual-call)
    QAbstractItemView::currentChanged(current, previous);
    viewport()->update();  // the current row's frame and its button's focus ring
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        // Items are numbered by row from 0, heading included. The event is sent only while the
        // view has the focus, so a change of row elsewhere does not claim it for the screen
        // reader.
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
}

void SearchResultsView::selectionChanged(const QItemSelection& selected,
                                         const QItemSelection& deselected) {
    // NOLINTNEXTLINE(bugprone-parent-virtual-call)
    QAbstractItemView::selectionChanged(selected, deselected);
    if (!QAccessible::isActive()) {
        return;
    }
    // The newly selected row is reported first, then the deselected one.
    for (const auto& [rows, kind] : {std::pair{&selected, QAccessible::SelectionAdd},
                                     std::pair{&deselected, QAccessible::SelectionRemove}}) {
        // One index per side is enough under single selection. An empty side yields an invalid
        // index from value(0), and no event is sent for it.
        const QModelIndex first = rows->indexes().value(0);
        if (first.isValid()) {
            QAccessibleEvent event(this, kind);
            event.setChild(first.row());
            QAccessible::updateAccessibility(&event);
        }
    }
}

}  // namespace velmoro::ui
