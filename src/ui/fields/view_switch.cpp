/*
 * Puts one line at the top of a list editor's layout, a hidden warning label beside a flat button.
 * shown() matches both to the view now on display, and a reason put up by refuse() stays until
 * shown() is called with `text_view` false.
 */
#include "ui/fields/view_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/common/appearance.h"
#include "ui/common/ui_support.h"

namespace velmoro::ui {

ViewSwitch::ViewSwitch(QWidget* outer, QVBoxLayout* layout, const document::Path& path)
    : button_(nullptr), reason_(new QLabel(outer)) {
    auto* line = new QHBoxLayout;
    reason_->setWordWrap(true);
    reason_->setTextFormat(Qt::PlainText);
    reason_->setObjectName(QStringLiteral("listSwitchReason"));
    set_color(reason_, QPalette::WindowText, pick(WARNING_TEXT));
    reason_->hide();
    line->addWidget(reason_, 1);
    button_ = new QPushButton(outer);
    button_->setFlat(true);
    button_->setCursor(Qt::PointingHandCursor);
    button_->setAccessibleDescription(qs(document::dotted(path)));
    // While the reason is hidden the button has the whole line to itself; the alignment keeps it
    // at its own width on the right.
    line->addWidget(button_, 0, Qt::AlignRight);
    layout->insertLayout(0, line);
}

void ViewSwitch::shown(bool text_view, QWidget* was, QWidget* now, QLabel* hint) const {
    if (now != was) {
        now->setAccessibleName(was->accessibleName());
        now->setAccessibleDescription(was->accessibleDescription());
    }
    // The caption names the view a click leads to: with the text showing (`text_view` true) it
    // reads "逐项编辑".
    button_->setText(text_view ? QStringLiteral("逐项编辑") : QStringLiteral("以文本编辑"));
    button_->setAccessibleName(button_->text());
    if (hint != nullptr) {
        hint->setVisible(text_view);
    }
    if (!text_view) {
        reason_->hide();
    }
}

void ViewSwitch::refuse(const QString& reason) const {
    reason_->setText(reason);
    reason_->show();
}

}  // namespace velmoro::ui
