#pragma once
// The search dialog behind "🔍": finds settings by keyword, also by pinyin, and takes the user to
// the setting itself.

#include <QDialog>
#include <string>
#include <vector>

#include "document/config_value.h"
#include "document/path.h"

class QLabel;
class QLineEdit;

namespace velmoro::ui {

class SearchResultsView;

class SearchDialog : public QDialog {
    Q_OBJECT
  public:
    explicit SearchDialog(const document::Table& config_data, QWidget* parent = nullptr);

    /// Runs one search with the entry's keyword and replaces the results.
    void perform_search();

    [[nodiscard]] QLineEdit* entry() const { return entry_; }
    /// What the last search found, or why it found nothing.
    [[nodiscard]] QLabel* results_label() const { return results_label_; }
    /// The results: what the plain search finds, then a heading and what only the wider
    /// search finds.
    [[nodiscard]] SearchResultsView* results_view() const { return results_view_; }
    /// The rows that are results, without the heading.
    [[nodiscard]] int result_count() const;
    /// Says `text` under the results, until the next search; empty takes it away.
    void tell(const QString& text);
    [[nodiscard]] QLabel* note() const { return note_; }

  Q_SIGNALS:
    /// "转到" of the result for the setting at `path`: the receiver closes the dialog, shows
    /// the setting's category and brings its editor into view, or tells why it cannot.
    void go_to_requested(const document::Path& path);

  private:
    const document::Table& config_data_;
    QLineEdit* entry_;
    QLabel* results_label_;
    SearchResultsView* results_view_;
    QLabel* note_;
};

}  // namespace velmoro::ui
