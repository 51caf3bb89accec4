/*
 * Shows a cleanup plan and hands that same plan back when the user confirms it. The constructor
 * moves the plan into plan_ and fills the summary and the table from there; the clean button emits
 * clean_up_requested with plan_ and then closes the dialog. No file is deleted here and the plan
 * is not worked out again, so the receiver gets exactly the removals listed.
 */
#include "ui/dialogs/cleanup_preview.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <utility>

#include "editing/cleanup_text.h"
#include "ui/common/appearance.h"
#include "ui/common/buttons.h"
#include "ui/common/ui_support.h"

namespace velmoro::ui {

CleanupPreview::CleanupPreview(document::CleanupPlan plan, QWidget* parent)
    : QDialog(parent), plan_(std::move(plan)) {
    setWindowTitle(QStringLiteral("清理预览"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);

    // Reads plan_, as the parameter `plan` has already been moved from.
    summary_ = new QLabel(qs(editing::cleanup_summary(plan_)), this);
    summary_->setFont(ui_font(13, true));
    summary_->setWordWrap(true);
    layout->addWidget(summary_);
    auto* never = new QLabel(
        QStringLiteral("手动备份、永久保留的副本和备份目录中的其他文件不会被删除。"), this);
    never->setWordWrap(true);
    layout->addWidget(never);

    // The rows are created up front, because setItem does not add any.
    table_ = new QTableWidget(static_cast<int>(plan_.removals.size()), 3, this);
    table_->setObjectName(QStringLiteral("cleanupList"));
    table_->setAccessibleName(QStringLiteral("将删除的备份副本"));
    table_->setHorizontalHeaderLabels(
        {QStringLiteral("备份文件"), QStringLiteral("原因"), QStringLiteral("大小")});
    table_->verticalHeader()->hide();
    // Read-only, so the text shown cannot drift from the plan that is emitted.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setTabKeyNavigation(false);
    table_->setWordWrap(false);
    table_->horizontalHeader()->setSectionResizeMode(NAME_COLUMN, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(REASON_COLUMN, QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(SIZE_COLUMN, QHeaderView::ResizeToContents);
    for (std::size_t i = 0; i < plan_.removals.size(); ++i) {
        const document::BackupRemoval& removal = plan_.removals[i];
        // Row i shows removals[i]. Sorting stays off: switched on before this loop, it could move
        // a row between its three setItem calls and scatter the cells.
        const int row = static_cast<int>(i);
        table_->setItem(row, NAME_COLUMN, new QTableWidgetItem(qs(removal.file_name())));
        table_->setItem(row, REASON_COLUMN, new QTableWidgetItem(qs(removal.reason)));
        auto* size = new QTableWidgetItem(qs(editing::size_text(removal.size)));
        size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table_->setItem(row, SIZE_COLUMN, size);
    }
    layout->addWidget(table_, 1);

    clean_button_ = new AccentButton(QStringLiteral("立即清理"), this);
    // An empty plan leaves nothing to confirm, so only closing remains.
    clean_button_->setEnabled(!plan_.removals.empty());
    clean_button_->setAutoDefault(false);
    close_button_ = new AccentButton(QStringLiteral("关闭"), this);
    close_button_->setAutoDefault(false);
    connect(clean_button_, &QPushButton::clicked, this, [this] {
        // Emitted before close(), so a directly connected receiver has finished with the reference
        // to plan_ by the time the dialog closes.
        Q_EMIT clean_up_requested(plan_);
        close();
    });
    connect(close_button_, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(clean_button_);
    buttons->addWidget(close_button_);
    layout->addLayout(buttons);
}

}  // namespace velmoro::ui
