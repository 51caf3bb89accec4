/*
 * Centres a window on its screen, or sizes, centres and shows a dialog over its owner.
 */
#include "ui/common/placement.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

#include "console/console.h"

namespace velmoro::ui {

void center_on_screen(QWidget& window) {
    // Without this flush, width() and height() below could still be those from before the layout.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QScreen* screen =
        window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        console::line("居中窗口时出错: no screen");
        return;
    }
    const QRect area = screen->geometry();
    window.move(area.x() + area.width() / 2 - window.width() / 2,
                area.y() + area.height() / 2 - window.height() / 2);
}

void place_over(const QWidget& owner, QDialog* dialog, int width, int height) {
    const QRect frame = owner.geometry();
    dialog->resize(width, height);
    dialog->move(frame.x() + (frame.width() - width) / 2,
                 frame.y() + (frame.height() - height) / 2);
    dialog->setWindowModality(Qt::ApplicationModal);
    // Qt deletes the dialog when it closes, so it must come from new and the caller's pointer is
    // invalid afterwards.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

}  // namespace velmoro::ui
