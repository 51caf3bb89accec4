#include "ui/dialogs/search_dialog.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

#include "console/console.h"
#include "ui/common/buttons.h"
#include "ui/common/ui_support.h"
#include "ui/dialogs/search_results.h"

namespace velmoro::ui {

using document::Table;

namespace {

/// Gives `widget` the keyboard focus if it still exists; the dialog may be gone by the time
/// the delayed focus comes.
void safe_focus(const QPointer<QWidget>& widget) {
    try {
        if (widget != nullptr) {
            widget->setFocus(Qt::OtherFocusReason);
        }
    } catch (const std::exception& error) {
        console::line(std::string("设置焦点出错: ") + error.what());
    }
}

}  // namespace

SearchDialog::SearchDialog(const Table& config_data, QWidget* parent)
    : QDialog(parent), config_data_(config_data) {
    setWindowTitle(QStringLiteral("搜索配置项"));
    setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 5);
    layout->setSpacing(10);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(10);
    entry_ = new QLineEdit(this);
    entry_->setPlaceholderText(QStringLiteral("输入关键词搜索..."));
    entry_->setAccessibleName(QStringLiteral("搜索关键词"));
    entry_->setMinimumWidth(380);
    top->addWidget(entry_, 1);
    auto* search_button = new AccentButton(QStringLiteral("搜索"), this);
    search_button->setObjectName(QStringLiteral("searchRun"));
    search_button->setFixedWidth(80);
    search_button->setAutoDefault(false);
    top->addWidget(search_button);
    layout->addLayout(top);

    results_label_ = new QLabel(QStringLiteral("请输入关键词进行搜索"), this);
    results_label_->setObjectName(QStringLiteral("resultsLabel"));
    results_label_->setTextFormat(Qt::PlainText);  // it shows the keyword as typed
    results_label_->setWordWrap(true);  // a long keyword would widen it past the dialog's edge
    results_label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    results_label_->setContentsMargins(10, 0, 10, 0);
    layout->addWidget(results_label_);
    results_view_ = new SearchResultsView(this);
    layout->addWidget(results_view_, 1);
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("searchNote"));
    note_->setTextFormat(Qt::PlainText);
    note_->setWordWrap(true);
    note_->setContentsMargins(10, 0, 10, 0);
    note_->hide();
    layout->addWidget(note_);

    connect(results_view_, &SearchResultsView::go_to_requested, this,
            &SearchDialog::go_to_requested);
    connect(search_button, &QPushButton::clicked, this, &SearchDialog::perform_search);
    connect(entry_, &QLineEdit::returnPressed, this, &SearchDialog::perform_search);

    // Delayed so that the focus lands after the window manager has raised the dialog.
    QTimer::singleShot(100, this, [entry = QPointer<QWidget>(entry_)] { safe_focus(entry); });
}

void SearchDialog::tell(const QString& text) {
    note_->setText(text);
    note_->setAccessibleName(text);
    note_->setVisible(!text.isEmpty());
    if (!text.isEmpty()) {
        // Said where the user is: the focus stays on the result they pressed.
        QAccessibleEvent said(note_, QAccessible::Alert);
        QAccessible::updateAccessibility(&said);
    }
}

int SearchDialog::result_count() const {
    return results_view_->results()->result_count();
}

void SearchDialog::perform_search() {
    tell({});
    const std::string keyword = editing::search_keyword(entry_->text().toStdString());
    if (keyword.empty()) {
        results_view_->results()->set_results({}, {}, {});
        results_label_->setText(QStringLiteral("请输入关键词进行搜索"));
        results_label_->setAccessibleName({});
        return;
    }
    const editing::SearchResults results = editing::search_with_pinyin(config_data_, keyword);
    // A keyword without spaces may break anywhere: it is what was typed, not prose.
    const QString typed = qs(keyword);
    const QString shown = with_break_chances(typed, [](QChar) { return true; });
    QString heading;
    QString spoken;
    if (results.found.empty() && results.also_found.empty()) {
        heading = QStringLiteral("未找到包含 '%1' 的配置项").arg(shown);
        spoken = QStringLiteral("未找到包含 '%1' 的配置项").arg(typed);
    } else if (results.found.empty()) {
        // One line: "not found" right above "found" read as a contradiction.
        const QString tail = QStringLiteral("，按拼音找到 %1 项").arg(results.also_found.size());
        heading = QStringLiteral("未找到包含 '%1' 的配置项").arg(shown) + tail;
        spoken = QStringLiteral("未找到包含 '%1' 的配置项").arg(typed) + tail;
    } else {
        heading = QStringLiteral("找到 %1 个匹配项").arg(results.found.size());
    }
    results_label_->setText(heading);
    results_label_->setAccessibleName(spoken);
    // The further results have a heading of their own only below the plain ones; alone, the
    // label above says what they are.
    results_view_->results()->set_results(
        results.found, results.also_found,
        results.found.empty()
            ? QString()
            : QStringLiteral("另外找到 %1 个匹配项").arg(results.also_found.size()));
    results_view_->scrollToTop();
}

}  // namespace velmoro::ui
