/*
 * Builds a one-row strip, a message and two buttons, over a background it paints itself; no click
 * is connected here, so none hides it.
 */
#include "ui/file_changed_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "ui/common/appearance.h"
#include "ui/common/buttons.h"

namespace velmoro::ui {

FileChangedBar::FileChangedBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("fileChangedBar"));
    setAccessibleName(QStringLiteral("配置文件已被其他程序修改。"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 5, 10, 5);
    layout->setSpacing(10);

    message_ = new QLabel(QStringLiteral("配置文件已被其他程序修改。"), this);
    message_->setFont(ui_font(12, true));
    message_->setTextFormat(Qt::PlainText);
    // Stretch 1 against the buttons' 0 gives the message the spare width and keeps the buttons at
    // the far end.
    layout->addWidget(message_, 1);

    const auto add_button = [&](const QString& text) {
        auto* button = new AccentButton(text, this);
        button->setAccessibleName(text);
        button->setFixedSize(80, 26);
        button->setCursor(Qt::PointingHandCursor);
        layout->addWidget(button);
        return button;
    };
    reload_button_ = add_button(QStringLiteral("重新加载"));
    ignore_button_ = add_button(QStringLiteral("忽略"));
    // Hidden explicitly, so that showing the parent does not show the bar with it.
    hide();
}

void FileChangedBar::paintEvent(QPaintEvent* event) {
    // Picked at paint time, like the buttons, so the bar follows light and dark by itself.
    QPainter painter(this);
    // Filled before the base class paints, or the fill would cover the frame.
    painter.fillRect(rect(), pick(HEADER_STRIP));
    QFrame::paintEvent(event);
}

}  // namespace velmoro::ui
