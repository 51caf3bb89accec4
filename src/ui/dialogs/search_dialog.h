#pragma once
// The search dialog behind "🔍": finds settings by keyword, also by pinyin, and takes the user to
// the setting itself.

#include <QDialog>
#include <string>
#include <vector>

#include "document/config_value.h"
#include "document/path.h"
#include "editing/search.h"

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace velmoro::ui {

class SearchDialog : public QDialog {
    Q_OBJECT
  public:
    explicit SearchDialog(const document::Table& config_data, QWidget* parent = nullptr);

    /// Runs one search with the entry's keyword and replaces the result rows: what the plain
    /// search finds under the results label, then what it does not under a heading of its own.
    void perform_search();

    [[nodiscard]] QLineEdit* entry() const { return entry_; }
    [[nodiscard]] int result_count() const;
    [[nodiscard]] QLabel* results_label() const { return results_label_; }
    /// "另外找到 {m} 个匹配项" above the further results; nullptr when there are none.
    [[nodiscard]] QLabel* further_label() const { return further_label_; }

  Q_SIGNALS:
    /// "转到" of the result for the setting at `path`: the receiver closes the dialog, shows
    /// the setting's category and brings its editor into view.
    void go_to_requested(const document::Path& path);

  protected:
    /// A double click on a result row or on either of its labels acts like its "转到".
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* make_row(const editing::SearchMatch& match, QWidget* parent);
    void add_rows(const std::vector<editing::SearchMatch>& matches, QVBoxLayout* layout);

    const document::Table& config_data_;
    QLineEdit* entry_;
    QLabel* results_label_;
    QWidget* results_;
    QVBoxLayout* results_layout_;
    QWidget* rows_ = nullptr;  // every row of the last search, under the results label
    QLabel* further_label_ = nullptr;
};

}  // namespace velmoro::ui
