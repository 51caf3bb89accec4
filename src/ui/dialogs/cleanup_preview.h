#pragma once
// "清理预览": the copies the retention rule would remove, each with why and its size, and
// "立即清理", which removes exactly those.

#include <QDialog>

#include "document/backup_file.h"
#include "document/result.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace velmoro::ui {

class CleanupPreview : public QDialog {
    Q_OBJECT
  public:
    enum Column { NAME_COLUMN = 0, REASON_COLUMN = 1, SIZE_COLUMN = 2 };

    explicit CleanupPreview(document::CleanupPlan plan, QWidget* parent = nullptr);

    [[nodiscard]] const document::CleanupPlan& plan() const { return plan_; }
    [[nodiscard]] QLabel* summary() const { return summary_; }
    [[nodiscard]] QTableWidget* table() const { return table_; }
    [[nodiscard]] QPushButton* clean_button() const { return clean_button_; }
    [[nodiscard]] QPushButton* close_button() const { return close_button_; }

  Q_SIGNALS:
    /// "立即清理": the plan shown is to be carried out.
    void clean_up_requested(const document::CleanupPlan& plan);

  private:
    document::CleanupPlan plan_;
    QLabel* summary_;
    QTableWidget* table_;
    QPushButton* clean_button_;
    QPushButton* close_button_;
};

}  // namespace velmoro::ui
