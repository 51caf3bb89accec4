#pragma once
// "配置检查": every finding of the checks, one row each as `{place}: {错误|提醒}: {message}` in
// the tree's order, with "转到" to the field that holds it.

#include <QDialog>
#include <vector>

#include "checks/finding.h"
#include "document/path.h"

namespace velmoro::ui {

class CheckDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CheckDialog(const std::vector<checks::Finding>& findings, QWidget* parent = nullptr);

  Q_SIGNALS:
    /// "转到" of a finding: the receiver closes the dialog, shows the category of the field at
    /// `field` and brings the field into view.
    void go_to_requested(const document::Path& field);
};

}  // namespace velmoro::ui
