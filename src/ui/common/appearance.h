#pragma once
// Light and dark appearance, the blue accent, and the editor's fonts.
//
// The editor follows the system: the mode is read from the platform (its colour scheme where
// Qt can tell it, otherwise the lightness of its window colour), and every colour of our own
// comes as a (light, dark) pair picked by that mode.
//
//     const QColor header = pick(HEADER_STRIP);  // gray85 in light mode, gray25 in dark

#include <QColor>
#include <QFont>

class QApplication;
class QWidget;

namespace velmoro::ui {

enum class Mode { Light, Dark };

struct ColorPair {
    QColor light;
    QColor dark;
};

/// X11's grayN: the grey of level round(N × 2.55).
[[nodiscard]] QColor x11_gray(int n);

// The editor's colours.
extern const ColorPair CATEGORY_TEXT;    // (gray10, gray90)
extern const ColorPair CATEGORY_ACTIVE;  // (gray75, gray25)
extern const ColorPair SEARCH_HOVER;     // (gray80, gray30)
extern const ColorPair CATEGORY_HOVER;   // a thin wash of the accent blue
extern const ColorPair HEADER_STRIP;     // (gray85, gray25)
extern const ColorPair HINT_TEXT;        // (gray40, gray65)
extern const ColorPair INFO_MARK;        // ("light blue", "light blue")
extern const ColorPair WARNING_TEXT;     // ("red", "light coral")
extern const ColorPair ACCENT;           // the blue of buttons and selections
extern const ColorPair ACCENT_HOVER;
extern const ColorPair CHANGED_MARK;  // a changed field's bar, a changed category's dot
extern const ColorPair NOTICE_TEXT;   // a line under a field that informs, not warns
extern const ColorPair FINDING_TEXT;  // a check's finding under its field, a category's mark

/// The mode the system asks for now.
[[nodiscard]] Mode current_mode();
[[nodiscard]] QColor pick(const ColorPair& pair);
[[nodiscard]] QColor pick(const ColorPair& pair, Mode mode);

/// Arial at `pixel_size`, falling back to the system's fonts for Chinese.
[[nodiscard]] QFont ui_font(int pixel_size, bool bold = false);

/// Sets up the application's look before any window exists: the Fusion style and the blue
/// accent on top of the system's palette, so that light and dark still follow the system; the
/// window icon and the desktop entry the windows belong to.
void apply_application_appearance(QApplication& app);

}  // namespace velmoro::ui
