#pragma once
// "保留规则": the numbers of the retention rule and its off switch.

#include <QDialog>

#include "document/backup_file.h"
#include "document/result.h"

class QCheckBox;
class QPushButton;
class QSpinBox;

namespace velmoro::ui {

class RetentionDialog : public QDialog {
    Q_OBJECT
  public:
    explicit RetentionDialog(const document::RetentionRule& rule, QWidget* parent = nullptr);

    /// The rule as the dialog's controls now stand.
    [[nodiscard]] document::RetentionRule rule() const;

    [[nodiscard]] QCheckBox* on_box() const { return on_box_; }
    [[nodiscard]] QSpinBox* recent_count() const { return recent_count_; }
    [[nodiscard]] QSpinBox* recent_hours() const { return recent_hours_; }
    [[nodiscard]] QSpinBox* daily_days() const { return daily_days_; }
    [[nodiscard]] QSpinBox* weekly_weeks() const { return weekly_weeks_; }
    [[nodiscard]] QSpinBox* minimum() const { return minimum_; }
    [[nodiscard]] QPushButton* ok_button() const { return ok_button_; }

  Q_SIGNALS:
    /// "确定": the rule to remember and apply from now on.
    void rule_chosen(const document::RetentionRule& rule);

  private:
    QCheckBox* on_box_;
    QSpinBox* recent_count_;
    QSpinBox* recent_hours_;
    QSpinBox* daily_days_;
    QSpinBox* weekly_weeks_;
    QSpinBox* minimum_;
    QPushButton* ok_button_;
};

}  // namespace velmoro::ui
