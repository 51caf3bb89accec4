/*
 * Shows a retention rule in one check box and five number boxes and reads it back from them. The
 * dialog keeps no copy of the rule: after the constructor has filled the controls, they are the
 * only state, and rule() collects their values. The check box enables or greys out the numbers.
 * "确定" emits rule_chosen with the collected rule and then accepts; "取消" just rejects, so the
 * caller's rule stays as it was.
 */
#include "ui/dialogs/retention_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/common/buttons.h"
#include "ui/common/ui_support.h"

namespace velmoro::ui {

namespace {

// A value outside the range is pulled to its nearest end: a recent_count of 0 shows as 1, and
// rule() then returns 1.
QSpinBox* number_box(QWidget* parent, int value, int lowest, int highest, const QString& suffix,
                     const QString& name) {
    auto* box = new QSpinBox(parent);
    // The range must come before the value: a new QSpinBox allows 0 to 99, so a value of 168 set
    // first would be cut to 99.
    box->setRange(lowest, highest);
    box->setValue(value);
    box->setSuffix(suffix);
    box->setAccessibleName(name);
    return box;
}

}  // namespace

RetentionDialog::RetentionDialog(const document::RetentionRule& rule, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("保留规则"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);

    on_box_ = new QCheckBox(QStringLiteral("每次保存后按此规则清理旧的自动备份"), this);
    on_box_->setChecked(rule.on);
    layout->addWidget(on_box_);

    auto* form = new QFormLayout;
    recent_count_ = number_box(this, rule.recent_count, 1, 100000, QStringLiteral(" 个"),
                               QStringLiteral("最近保留的副本数"));
    // The upper end is 8760 hours, a year of 365 days. Both "recent" numbers start at 1, while the
    // three below may be 0.
    recent_hours_ = number_box(this, rule.recent_hours, 1, 24 * 365, QStringLiteral(" 小时"),
                               QStringLiteral("最近的时间范围"));
    daily_days_ = number_box(this, rule.daily_days, 0, 36500, QStringLiteral(" 天"),
                             QStringLiteral("每天保留一份的天数"));
    weekly_weeks_ = number_box(this, rule.weekly_weeks, 0, 5200, QStringLiteral(" 周"),
                               QStringLiteral("每周保留一份的周数"));
    minimum_ = number_box(this, rule.minimum, 0, 100000, QStringLiteral(" 个"),
                          QStringLiteral("至少保留的副本数"));
    form->addRow(QStringLiteral("最近保留的副本数："), recent_count_);
    form->addRow(QStringLiteral("最近的时间范围："), recent_hours_);
    form->addRow(QStringLiteral("每天保留最新一份，共："), daily_days_);
    form->addRow(QStringLiteral("每周保留最新一份，共："), weekly_weeks_);
    form->addRow(QStringLiteral("至少保留的副本数："), minimum_);
    layout->addLayout(form);
    // Greyed-out boxes keep their numbers, so rule() returns them even when the rule is off.
    const auto enable = [this](bool on) {
        for (QSpinBox* box : {recent_count_, recent_hours_, daily_days_, weekly_weeks_, minimum_}) {
            box->setEnabled(on);
        }
    };
    // Called once by hand because the check box got its state before the connection below existed.
    enable(rule.on);
    connect(on_box_, &QCheckBox::toggled, this, enable);

    auto* never = new QLabel(
        QStringLiteral("手动备份、永久保留的副本和备份目录中的其他文件从不删除。"), this);
    never->setWordWrap(true);
    layout->addWidget(never);

    ok_button_ = new AccentButton(QStringLiteral("确定"), this);
    auto* cancel = new AccentButton(QStringLiteral("取消"), this);
    ok_button_->setDefault(true);
    // The constructor's parameter hides the method of the same name, hence this->rule(); the
    // parameter is also a reference that may be gone by the time of the click.
    connect(ok_button_, &QPushButton::clicked, this, [this] {
        Q_EMIT rule_chosen(this->rule());
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_button_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

document::RetentionRule RetentionDialog::rule() const {
    document::RetentionRule rule;
    rule.on = on_box_->isChecked();
    rule.recent_count = recent_count_->value();
    rule.recent_hours = recent_hours_->value();
    rule.daily_days = daily_days_->value();
    rule.weekly_weeks = weekly_weeks_->value();
    rule.minimum = minimum_->value();
    return rule;
}

}  // namespace velmoro::ui
