#pragma once
// The search dialog behind "🔍": finds settings by keyword and takes the user to their category.

#include <QDialog>
#include <functional>
#include <string>

#include "document/config_value.h"
#include "editing/search.h"

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace velmoro::ui {

class SearchDialog : public QDialog {
    Q_OBJECT
  public:
    /// `go_to(section, dialog)` closes the dialog and shows the section when it is a category.
    using GoTo = std::function<void(const std::string& section, QDialog* dialog)>;

    SearchDialog(const document::Table& config_data, GoTo go_to, QWidget* parent = nullptr);

    /// Runs one search with the entry's keyword and replaces the result rows.
    void perform_search();

    [[nodiscard]] QLineEdit* entry() const { return entry_; }
    [[nodiscard]] QLabel* results_label() const { return results_label_; }

  protected:
    /// A double click on a result row or on either of its labels acts like its "转到".
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* make_row(const editing::SearchMatch& match, QWidget* parent);

    const document::Table& config_data_;
    GoTo go_to_;
    QLineEdit* entry_;
    QLabel* results_label_;
    QWidget* results_;
    QVBoxLayout* results_layout_;
    QWidget* rows_ = nullptr;  // every row of the last search, under the results label
};

}  // namespace velmoro::ui
