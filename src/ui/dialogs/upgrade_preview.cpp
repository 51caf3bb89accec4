/*
 * Shows an upgrade draft as a dialog and lets the user settle the settings that need a decision.
 * The draft held by the dialog is the single state: fill() builds the rows from its plan, each
 * choice box writes back into the plan's item, and refresh_diff() then produces the upgraded text
 * again for the diff, the findings and the apply button. The owner listens to the two request
 * signals, reads the draft with its current choices, and may put in another one through
 * set_draft(), which rebuilds everything.
 */
#include "ui/dialogs/upgrade_preview.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>
#include <vector>

#include "catalog/catalog.h"
#include "document/text_forms.h"
#include "editing/setting_checks.h"
#include "editing/text_diff.h"
#include "ui/common/appearance.h"
#include "ui/common/buttons.h"
#include "ui/common/ui_support.h"

namespace velmoro::ui {

using editing::UpgradeChoice;
using editing::UpgradeItem;
using editing::UpgradeOutcome;

namespace {

// The order must match the header labels set in the constructor, and COLUMN_COUNT must stay last
// because it gives the tree its number of columns.
enum Column { SETTING, LABEL, BASE, MINE, TEMPLATE, CHOICE, COLUMN_COUNT };
// Position of the findings tab, which follows from the order of the addTab() calls: settings 0,
// diff 1, findings 2.
constexpr int FINDINGS_TAB = 2;

/// Characters of a value in a row; the diff tab has the whole text.
constexpr std::size_t VALUE_LIMIT = 80;

QString value_text(const std::optional<document::ConfigValue>& value) {
    if (!value) {
        return QStringLiteral("（无）");
    }
    std::string text = document::display_text(*value);
    if (text.size() > VALUE_LIMIT) {
        // At a character's first byte, so that a Chinese text is never cut inside a character.
        std::size_t cut = VALUE_LIMIT;
        // The limit counts bytes, and a byte of the form 10xxxxxx continues a UTF-8 character.
        // With 27 Chinese characters of 3 bytes each (81 bytes), the cut moves from 80 over two
        // such bytes to 78, leaving 26 whole characters before the ellipsis.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        text = text.substr(0, cut) + "…";
    }
    return qs(text);
}

/// The choices a row offers, with their labels, in the order of its box.
std::vector<std::pair<UpgradeChoice, QString>> choices_of(const UpgradeItem& item) {
    // An empty result means the outcome needs no decision, and fill() then makes no box. The same
    // UpgradeChoice can carry another label per outcome: Mine keeps a removed key as a comment,
    // but leaves a possibly renamed key under its name.
    switch (item.outcome) {
        case UpgradeOutcome::Conflict: {
            std::vector<std::pair<UpgradeChoice, QString>> choices = {
                {UpgradeChoice::Mine, QStringLiteral("保留我的")},
                {UpgradeChoice::Template, QStringLiteral("使用新模板的")}};
            // Offered only when the plan holds a converted value, which the label shows so that
            // the user sees what would be written.
            if (item.converted) {
                choices.emplace_back(
                    UpgradeChoice::Converted,
                    QStringLiteral("转换为新类型: %1").arg(value_text(item.converted)));
            }
            return choices;
        }
        case UpgradeOutcome::Removed:
            return {{UpgradeChoice::Mine, QStringLiteral("保留为注释")},
                    {UpgradeChoice::Delete, QStringLiteral("删除")}};
        case UpgradeOutcome::UserAdded:
            return {{UpgradeChoice::Mine, QStringLiteral("保留")},
                    {UpgradeChoice::Delete, QStringLiteral("删除")}};
        case UpgradeOutcome::MaybeRenamed:
            return {
                {UpgradeChoice::Mine, QStringLiteral("不改名")},
                {UpgradeChoice::Rename,
                 QStringLiteral("确认改名为 %1").arg(qs(document::dotted_steps(item.renamed_to)))}};
        case UpgradeOutcome::Kept:
        case UpgradeOutcome::Added:
        case UpgradeOutcome::DefaultUpdated:
            return {};
    }
    return {};
}

/// The catalog's description, or the section's label for a setting it does not describe.
QString label_of(const UpgradeItem& item) {
    std::string description = catalog::get_description(document::dotted_steps(item.path));
    // The fallback uses the first step alone, so an undescribed setting a.b is labelled with the
    // translation of a. The test for an empty path guards front(), which needs an element.
    if (description.empty() && !item.path.empty()) {
        description = catalog::get_translation(item.path.front().key);
    }
    return qs(description);
}

}  // namespace

// Builds the widgets once; what depends on the draft is left to fill(), which must come last
// because it writes to nearly all of them.
UpgradePreview::UpgradePreview(editing::UpgradeDraft draft, QWidget* parent)
    : QDialog(parent), draft_(std::move(draft)) {
    setWindowTitle(QStringLiteral("升级配置"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);

    counts_ = new QLabel(this);
    counts_->setObjectName(QStringLiteral("upgradeCounts"));
    counts_->setFont(ui_font(12, true));
    layout->addWidget(counts_);
    auto* base_row = new QHBoxLayout;
    base_ = new QLabel(this);
    base_->setObjectName(QStringLiteral("upgradeBase"));
    base_->setWordWrap(true);
    base_row->addWidget(base_, 1);
    choose_base_ = new AccentButton(QStringLiteral("选择旧模板"), this);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one of them. The same is switched off for the apply and cancel buttons below.
    choose_base_->setAutoDefault(false);
    base_row->addWidget(choose_base_);
    layout->addLayout(base_row);

    tabs_ = new QTabWidget(this);
    rows_ = new QTreeWidget(tabs_);
    rows_->setObjectName(QStringLiteral("upgradeRows"));
    rows_->setColumnCount(COLUMN_COUNT);
    rows_->setHeaderLabels({QStringLiteral("设置"), QStringLiteral("说明"),
                            QStringLiteral("旧模板"), QStringLiteral("我的"),
                            QStringLiteral("新模板"), QStringLiteral("处理")});
    rows_->setRootIsDecorated(true);
    rows_->setUniformRowHeights(true);
    tabs_->addTab(rows_, QStringLiteral("设置"));
    diff_ = new QPlainTextEdit(tabs_);
    diff_->setObjectName(QStringLiteral("upgradeDiff"));
    diff_->setReadOnly(true);
    diff_->setLineWrapMode(QPlainTextEdit::NoWrap);
    diff_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    tabs_->addTab(diff_, QStringLiteral("文本差异"));
    findings_ = new QPlainTextEdit(tabs_);
    findings_->setObjectName(QStringLiteral("upgradeFindings"));
    findings_->setReadOnly(true);
    // The title stays empty here because refresh_diff() sets it, with the number of findings,
    // before the constructor returns.
    tabs_->addTab(findings_, QString());
    layout->addWidget(tabs_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    apply_ = new AccentButton(QStringLiteral("应用"), this);
    apply_->setAutoDefault(false);
    apply_->setFixedWidth(100);
    auto* cancel = new AccentButton(QStringLiteral("取消"), this);
    cancel->setAutoDefault(false);
    cancel->setFixedWidth(100);
    buttons->addWidget(apply_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // Signals are connected to signals: the dialog passes the request on and stays open, leaving
    // it to the owner to act and to close it.
    connect(apply_, &QPushButton::clicked, this, &UpgradePreview::apply_requested);
    connect(choose_base_, &QPushButton::clicked, this, &UpgradePreview::base_requested);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
    fill();
}

// Choices made so far go with the old draft; the new boxes start from the choices stored in the
// new one.
void UpgradePreview::set_draft(editing::UpgradeDraft draft) {
    draft_ = std::move(draft);
    fill();
}

void UpgradePreview::fill() {
    const editing::UpgradePlan& plan = draft_.plan;
    counts_->setText(qs(editing::counts_text(plan)));
    base_->setText(plan.has_base ? QStringLiteral("旧模板: %1").arg(qs(draft_.base_path.string()))
                                 : QString::fromUtf8(editing::NO_BASE_TEMPLATE));
    rows_->clear();
    rows_->setColumnHidden(BASE, !plan.has_base);  // two files only: there is no old value
    // Casting the counter relies on the outcomes being numbered from 0 without gaps. Their numeric
    // order is also the order of the groups on screen; Kept settings and outcomes without items
    // get no group.
    for (std::size_t o = 0; o < editing::UPGRADE_OUTCOME_COUNT; ++o) {
        const auto outcome = static_cast<UpgradeOutcome>(o);
        if (outcome == UpgradeOutcome::Kept || plan.count(outcome) == 0) {
            continue;
        }
        // The group is created inside the tree because spanning and expanding work through the
        // view and do nothing for an item that is not in one yet.
        auto* group = new QTreeWidgetItem(rows_);
        group->setText(SETTING, QStringLiteral("%1 (%2)")
                                    .arg(qs(editing::outcome_word(outcome)))
                                    .arg(plan.count(outcome)));
        group->setFirstColumnSpanned(true);
        group->setExpanded(true);
        // Goes by index, since the box's handler below needs the item's position in the plan.
        for (std::size_t i = 0; i < plan.items.size(); ++i) {
            const UpgradeItem& item = plan.items[i];
            if (item.outcome != outcome) {
                continue;
            }
            auto* row = new QTreeWidgetItem(group);
            QString path = qs(document::dotted_steps(item.path));
            if (item.outcome == UpgradeOutcome::MaybeRenamed) {
                path += QStringLiteral(" → ") + qs(document::dotted_steps(item.renamed_to));
            }
            row->setText(SETTING, path);
            row->setText(LABEL, label_of(item));
            row->setText(BASE, value_text(item.base));
            row->setText(MINE, value_text(item.user));
            row->setText(TEMPLATE, value_text(item.tmpl));
            const auto choices = choices_of(item);
            if (choices.empty()) {
                continue;
            }
            auto* box = new QComboBox(rows_);
            // choice_box() finds the box by this name, so both must form the dotted path in the
            // same way.
            box->setObjectName(qs(document::dotted_steps(item.path)));
            for (const auto& [choice, text] : choices) {
                // The choice is stored as the entry's data because its position says little: the
                // second entry is Template for a conflict but Delete for a removed key.
                box->addItem(text, static_cast<int>(choice));
            }
            // Set before the handler is connected; otherwise filling the box would already write
            // to the draft and compute the diff for every row.
            box->setCurrentIndex(box->findData(static_cast<int>(item.choice)));
            rows_->setItemWidget(row, CHOICE, box);
            // Captures the index rather than a reference to the item, and reaches the plan through
            // the dialog's own draft. The plan's items must keep their order as long as these
            // boxes are in use.
            connect(box, &QComboBox::currentIndexChanged, this, [this, box, i] {
                draft_.plan.items[i].choice =
                    static_cast<UpgradeChoice>(box->currentData().toInt());
                refresh_diff();
            });
        }
    }
    rows_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Computed once after all rows exist, so the diff, findings and apply button match the draft
    // from the start.
    refresh_diff();
}

void UpgradePreview::refresh_diff() {
    // Produces the complete text from the draft each time, so no result of an earlier choice is
    // carried over.
    const document::Result<editing::UpgradeText> text = editing::upgraded_text(draft_);
    apply_->setEnabled(text.ok());
    if (!text) {
        diff_->setPlainText(QStringLiteral("无法生成升级后的文件: %1").arg(qs(text.reason())));
        // Findings and their count belong to the last text that could be made, so both are removed
        // when this one fails. The diff tab shows the reason instead.
        findings_->clear();
        tabs_->setTabText(FINDINGS_TAB, QStringLiteral("配置检查"));
        return;
    }
    // What would break the bot in the upgraded file, before it is written.
    const std::vector<checks::Finding> findings = editing::tree_findings(text.value().tree);
    QString found = findings.empty()
                        ? QStringLiteral("升级后的配置中没有发现问题")
                        : QStringLiteral("升级后的配置中发现 %1 个问题:").arg(findings.size());
    for (const checks::Finding& finding : findings) {
        found += QLatin1Char('\n') + qs(checks::finding_line(finding));
    }
    findings_->setPlainText(found);
    tabs_->setTabText(FINDINGS_TAB, QStringLiteral("配置检查 (%1)").arg(findings.size()));
    QString shown = qs(editing::line_diff(text.value().before, text.value().after));
    // A non-empty layout_lost is the reason why the template's layout cannot be kept. It is put
    // above the diff, where the user meets it before the changed lines.
    if (!text.value().layout_lost.empty()) {
        shown.prepend(QStringLiteral("无法保留新模板的排版和注释，将整个重写: %1\n\n")
                          .arg(qs(text.value().layout_lost)));
    }
    diff_->setPlainText(shown);
}

// The search is recursive, which matters because setItemWidget() moves a box under the tree's
// viewport. A renamed setting is found by the path before the arrow, not by its new name.
QComboBox* UpgradePreview::choice_box(const std::string& dotted_path) const {
    return rows_->findChild<QComboBox*>(qs(dotted_path));
}

}  // namespace velmoro::ui
