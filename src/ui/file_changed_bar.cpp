/*
 * Shows a strip with a message and two buttons, and passes each click on as a signal of the bar.
 * It starts hidden and a click does not hide it, so showing it, hiding it and acting on the
 * signals are left to its user.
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

    auto* message = new QLabel(QStringLiteral("配置文件已被其他程序修改。"), this);
    message->setFont(ui_font(12, true));
    message->setTextFormat(Qt::PlainText);
    layout->addWidget(message, 1);

    // Hands the button back so that connect can take it directly; the order of the calls is the
    // order from left to right.
    const auto add_button = [&](const QString& name, const QString& text) {
        auto* button = new AccentButton(text, this);
        button->setObjectName(name);
        button->setAccessibleName(text);
        button->setFixedSize(80, 26);
        button->setCursor(Qt::PointingHandCursor);
        layout->addWidget(button);
        return button;
    };
    connect(add_button(QStringLiteral("barReloadButton"), QStringLiteral("重新加载")),
            &QPushButton::clicked, this, &FileChangedBar::reload_requested);
    connect(add_button(QStringLiteral("barIgnoreButton"), QStringLiteral("忽略")),
            &QPushButton::clicked, this, &FileChangedBar::ignore_requested);
    // Hidden explicitly, or the bar would appear along with its parent.
    hide();
}

void FileChangedBar::paintEvent(QPaintEvent* event) {
    // Picked at paint time, like the buttons, so the bar follows light and dark by itself.
    QPainter painter(this);
    // Filled before the base class paints: the other way round, the fill would cover any frame it
    // draws.
    painter.fillRect(rect(), pick(HEADER_STRIP));
    QFrame::paintEvent(event);
}

}  // namespace velmoro::ui
