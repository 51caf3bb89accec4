#include "ui/common/appearance.h"

#include <QApplication>
#include <QIcon>
#include <QPalette>
#include <QStyleFactory>
#include <QStyleHints>

#include <cmath>

#include "ui/common/scroll_bar_style.h"

namespace velmoro::ui {

QColor x11_gray(int n) {
    const int level = static_cast<int>(std::lround(n * 2.55));
    return QColor(level, level, level);
}

const ColorPair CATEGORY_TEXT{x11_gray(10), x11_gray(90)};
const ColorPair CATEGORY_ACTIVE{x11_gray(75), x11_gray(25)};
const ColorPair SEARCH_HOVER{x11_gray(80), x11_gray(30)};
const ColorPair CATEGORY_HOVER{QColor(0x3B, 0x8E, 0xD0, 0x33), QColor(0x3B, 0x8E, 0xD0, 0x40)};
const ColorPair HEADER_STRIP{x11_gray(85), x11_gray(25)};
// 4.5:1 at least against the window in either mode: gray50 read at 3.5:1 on the light window
// and 3.2:1 on the dark one.
const ColorPair HINT_TEXT{x11_gray(40), x11_gray(65)};
const ColorPair INFO_MARK{QColor(0xAD, 0xD8, 0xE6), QColor(0xAD, 0xD8, 0xE6)};
const ColorPair WARNING_TEXT{QColor(0xFF, 0x00, 0x00), QColor(0xF0, 0x80, 0x80)};
const ColorPair ACCENT{QColor(0x3B, 0x8E, 0xD0), QColor(0x1F, 0x6A, 0xA5)};
const ColorPair ACCENT_HOVER{QColor(0x36, 0x71, 0x9F), QColor(0x14, 0x48, 0x70)};
// The accent, lighter in dark mode: the buttons' dark blue is hard to see as a thin bar on a
// dark panel.
const ColorPair CHANGED_MARK{QColor(0x3B, 0x8E, 0xD0), QColor(0x5A, 0xAE, 0xF0)};
// The changed mark's blue: a notice is about a change the user made.
const ColorPair NOTICE_TEXT = CHANGED_MARK;
// Amber, unlike the red of text that does not convert: the value converts, and the bot may
// still fail on it. 5.9:1 on the light window, 7:1 on the dark one.
const ColorPair FINDING_TEXT{QColor(0x8A, 0x4B, 0x00), QColor(0xFF, 0xB4, 0x54)};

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
    // Arial has no Chinese: every Chinese character comes from a fallback face. Left to
    // fontconfig, the fallbacks for Arial are tried in its order, where the first face with
    // Chinese was the Japanese cut of Noto Sans CJK (Japanese glyph shapes) after eight others,
    // each matched once per font size. Naming the faces gives Simplified Chinese shapes and
    // skips those matches: 9.5 million fewer instructions at start-up, 6% of the editor's.
    // DejaVu Sans is what stood in for a missing Arial before, and keeps its line height: with
    // the Chinese face's own Latin letters (7 million fewer still) lines grow by a quarter and
    // a three-element list no longer fits its box. Families not installed are passed over.
    QFont font;
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei"),
                      QStringLiteral("Noto Color Emoji")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixel_size);
    font.setBold(bold);
    return font;
}

namespace {

constexpr int WINDOW_ICON_SIZES[] = {16, 24, 32, 48, 64};

}  // namespace

void apply_application_appearance(QApplication& app) {
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        app.setStyle(new ScrollBarStyle(fusion));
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

    // Qt reads each icon file as it is added. Window icons are drawn at 16 to 64 pixels (32
    // logical at twice the scale); adding the 128 and 256 pixel files too cost 8.9 million
    // instructions at start-up, 6% of the editor's, for sizes nothing shows.
    QIcon icon;
    for (const int size : WINDOW_ICON_SIZES) {
        icon.addFile(QStringLiteral(":/icons/icon-%1.png").arg(size), QSize(size, size));
    }
    QApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.velmoro.ConfigEditor"));
}

}  // namespace velmoro::ui
