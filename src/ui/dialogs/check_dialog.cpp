/*
 * Builds a scrolling list with one row per finding, in the order given, each with its text and a
 * button that emits go_to_requested with the finding's field. All of it happens in the
 * constructor, and the dialog keeps no list of findings afterwards.
 */
#include "ui/dialogs/check_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/common/buttons.h"
#include "ui/common/ui_support.h"

namespace velmoro::ui {

CheckDialog::CheckDialog(const std::vector<checks::Finding>& findings, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("配置检查"));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    // Without sideways scrolling the rows are held to the visible width, so long lines have to
    // wrap.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* rows = new QWidget(scroll);
    rows->setObjectName(QStringLiteral("checkFindings"));
    auto* rows_layout = new QVBoxLayout(rows);
    rows_layout->setContentsMargins(5, 5, 5, 5);
    rows_layout->setSpacing(6);
    for (const checks::Finding& finding : findings) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        const QString line = qs(checks::finding_line(finding));
        // A place without spaces (a long dotted path) may break after its dots.
        auto* label = new QLabel(
            with_break_chances(line, [](QChar c) { return c == QLatin1Char('.'); }), rows);
        // QLabel would otherwise guess the format and could render a message that contains tags as
        // rich text.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        // The plain line, without the break chances added to the shown text.
        label->setAccessibleName(line);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(label, 1);
        auto* go_to = new AccentButton(QStringLiteral("转到"), rows);
        go_to->setObjectName(QStringLiteral("checkGoTo"));
        go_to->setAccessibleDescription(line);
        go_to->setFixedSize(60, 28);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Return could then
        // trigger a jump.
        go_to->setAutoDefault(false);
        // The field is copied into the lambda because `findings` belongs to the caller and may be
        // gone by the time of the click.
        connect(go_to, &QPushButton::clicked, this,
                [this, field = finding.field] { Q_EMIT go_to_requested(field); });
        row->addWidget(go_to, 0, Qt::AlignTop);
        rows_layout->addLayout(row);
    }
    rows_layout->addStretch(1);
    scroll->setWidget(rows);
    layout->addWidget(scroll, 1);
}

}  // namespace velmoro::ui
