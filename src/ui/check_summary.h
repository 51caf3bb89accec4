#pragma once
// The count of the checks' findings at the right end of the status line: "发现 {n} 个问题",
// hidden when there is none. Clicking it asks for the list (the check dialog); the window
// tells it when the values may have changed.

#include <QTimer>
#include <vector>

#include "checks/finding.h"
#include "ui/common/buttons.h"

namespace velmoro::editing {
class EditingSession;
}

namespace velmoro::ui {

class CheckSummary : public AccentButton {
    Q_OBJECT
  public:
    /// Counts the findings of `session`'s current values (typed text included) at once; the
    /// caller connects to `counted` and then calls recount.
    explicit CheckSummary(const editing::EditingSession& session, QWidget* parent = nullptr);

    /// Counts again now: a field was left, a file was loaded.
    void recount();
    /// Counts again once the typing has paused for RECOUNT_DELAY_MS: a keystroke.
    void recount_soon();

    /// The findings last counted, in the tree's order.
    [[nodiscard]] const std::vector<checks::Finding>& findings() const { return findings_; }

    /// How long typing pauses before the count follows it, as the findings under the fields
    /// will.
    static constexpr int RECOUNT_DELAY_MS = 500;

  Q_SIGNALS:
    /// The findings were counted again (they may be the same as before).
    void counted();

  private:
    const editing::EditingSession& session_;
    std::vector<checks::Finding> findings_;
    QTimer soon_;
};

}  // namespace velmoro::ui
