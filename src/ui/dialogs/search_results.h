#pragma once
// The search dialog's results: a model of rows and a view that draws only the rows on screen.
//
// Each result reads "{path}{ (description)}" over "值: {value}" with a "转到" button under them;
// the further results come after a heading row. The rows were widgets before, three or four
// per result: about 1,200 results took 50 times as long to show as a search that found
// nothing (bench_search_dialog). The view asks the height of a row only when it draws it.
//
// Keyboard: Up and Down (and Page, Home, End) move among the results, passing over the
// heading; Return, Enter or Space presses the "转到" of the current one. A screen reader reads
// a list whose items are the results with their texts, each with its "转到" as a button that
// it can press (search_results_accessible.h).

#include <QAbstractListModel>
#include <QPersistentModelIndex>
#include <QTreeView>
#include <vector>

#include "document/path.h"
#include "editing/search.h"

namespace velmoro::ui {

class SearchResultsModel final : public QAbstractListModel {
    Q_OBJECT
  public:
    enum Role {
        PathTextRole = Qt::UserRole + 1,  // "{full_path}{desc_text}"
        ValueTextRole,                    // "值: {value_str}", cut after 50 characters
        HeadingRole,                      // true for the row above the further results
    };

    explicit SearchResultsModel(QObject* parent = nullptr);

    /// Puts `found`, then a heading `further_heading` and `also_found` after it when there are
    /// further results and the heading is not empty, in place of the rows before.
    void set_results(const std::vector<editing::SearchMatch>& found,
                     const std::vector<editing::SearchMatch>& also_found,
                     const QString& further_heading);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

    [[nodiscard]] bool is_heading(int row) const;
    /// The setting of a result row; empty for the heading.
    [[nodiscard]] const document::Path& path(int row) const;
    /// The rows that are results, without the heading.
    [[nodiscard]] int result_count() const;

  private:
    struct Row {
        document::Path path;  // empty for the heading
        QString path_text;
        QString value_text;
    };
    void add(const editing::SearchMatch& match);

    std::vector<Row> rows_;
};

class SearchResultsView final : public QTreeView {
    Q_OBJECT
  public:
    explicit SearchResultsView(QWidget* parent = nullptr);

    [[nodiscard]] SearchResultsModel* results() const { return model_; }

    /// Where the "转到" of `row` is drawn, in the viewport's coordinates; empty for the heading
    /// or a row that is not laid out.
    [[nodiscard]] QRect go_to_rect(int row) const;
    /// What its "转到" does: asks to go to the setting of `row`.
    void press_go_to(int row);

  Q_SIGNALS:
    void go_to_requested(const document::Path& path);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    /// The row as the delegate draws it, across the viewport; none of the tree's own marks.
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;

  private:
    friend class SearchResultDelegate;
    /// The result row whose "转到" is at `point` (viewport coordinates), or -1.
    [[nodiscard]] int go_to_at(const QPoint& point) const;
    void set_hovered(int row);

    SearchResultsModel* model_;
    int hovered_ = -1;  // the row whose "转到" is under the pointer
    int pressed_ = -1;  // the row whose "转到" the mouse holds down
    int laid_out_width_ = -1;
};

}  // namespace velmoro::ui
