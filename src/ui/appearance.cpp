#include "ui/appearance.h"

#include <QApplication>
#include <QIcon>
#include <QPalette>
#include <QStyleFactory>
#include <QStyleHints>

#include <cmath>

namespace velmoro::ui {

QColor x11_gray(int n) {
    const int level = static_cast<int>(std::lround(n * 2.55));
    return QColor(level, level, level);
}

const ColorPair CATEGORY_TEXT{x11_gray(10), x11_gray(90)};
const ColorPair CATEGORY_ACTIVE{x11_gray(75), x11_gray(25)};
const ColorPair SEARCH_HOVER{x11_gray(80), x11_gray(30)};
const ColorPair HEADER_STRIP{x11_gray(85), x11_gray(25)};
const ColorPair HINT_TEXT{x11_gray(50), x11_gray(50)};
const ColorPair INFO_MARK{QColor(0xAD, 0xD8, 0xE6), QColor(0xAD, 0xD8, 0xE6)};
const ColorPair WARNING_TEXT{QColor(0xFF, 0x00, 0x00), QColor(0xF0, 0x80, 0x80)};
const ColorPair ACCENT{QColor(0x3B, 0x8E, 0xD0), QColor(0x1F, 0x6A, 0xA5)};
const ColorPair ACCENT_HOVER{QColor(0x36, 0x71, 0x9F), QColor(0x14, 0x48, 0x70)};

Mode current_mode() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    switch (QGuiApplication::styleHints()->colorScheme()) {
        case Qt::ColorScheme::Dark:
            return Mode::Dark;
        case Qt::ColorScheme::Light:
            return Mode::Light;
        default:
            break;
    }
#endif
    // Qt 6.4 cannot name the scheme; a dark system shows itself in a dark window colour.
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    return window.lightness() < 128 ? Mode::Dark : Mode::Light;
}

QColor pick(const ColorPair& pair, Mode mode) {
    return mode == Mode::Dark ? pair.dark : pair.light;
}

QColor pick(const ColorPair& pair) {
    return pick(pair, current_mode());
}

QFont ui_font(int pixel_size, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixel_size);
    font.setBold(bold);
    return font;
}

void apply_application_appearance(QApplication& app) {
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        app.setStyle(fusion);
    }
    // Only the accent roles are set: Qt resolves an application palette against the system's
    // on every theme change, so the roles left alone keep following light and dark.
    QPalette palette = QGuiApplication::palette();
    const Mode mode = current_mode();
    palette.setColor(QPalette::Highlight, pick(ACCENT, mode));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, pick(ACCENT, mode));
    QApplication::setPalette(palette);
    QFont font = ui_font(12);
    QApplication::setFont(font);

    // Sizes given, so that no PNG is read before a window manager asks for that size.
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/icon-%1.png").arg(size), QSize(size, size));
    }
    QApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.velmoro.ConfigEditor"));
}

}  // namespace velmoro::ui
