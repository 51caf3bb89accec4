/*
 * Keeps a button's text, width and visibility in step with the session's findings, recounting at
 * once or after a pause.
 */
#include "ui/check_summary.h"

#include "editing/setting_checks.h"

namespace velmoro::ui {

CheckSummary::CheckSummary(const editing::EditingSession& session, QWidget* parent)
    : AccentButton(QString(), parent), session_(session) {
    setObjectName(QStringLiteral("checkSummary"));
    setToolTip(QStringLiteral("查看会让机器人出错或可疑的设置"));
    soon_.setSingleShot(true);
    soon_.setInterval(RECOUNT_DELAY_MS);
    connect(&soon_, &QTimer::timeout, this, &CheckSummary::recount);
    recount();
}

void CheckSummary::recount() {
    // This count covers any still pending, so the timer need not repeat it.
    soon_.stop();
    findings_ = editing::current_findings(session_);
    const QString text = QStringLiteral("发现 %1 个问题").arg(findings_.size());
    setText(text);
    setAccessibleName(text);
    setFixedWidth(fontMetrics().horizontalAdvance(text) + 24);
    setVisible(!findings_.empty());
    Q_EMIT counted();
}

void CheckSummary::recount_soon() {
    // Restarting a running timer begins its 500 ms again, so steady typing yields one count.
    soon_.start();
}

}  // namespace velmoro::ui
