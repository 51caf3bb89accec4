#pragma once
// Where the main window and its dialogs stand on the screen.

class QDialog;
class QWidget;

namespace velmoro::ui {

/// Moves `window` to the middle of its screen, after pending layout work has given it its size.
/// A failure is reported on the console as "居中窗口时出错: {e}" and the window stays put.
void center_on_screen(QWidget& window);

/// Gives `dialog` the size `width` × `height`, centres it over `owner` (not over the screen, and
/// not clamped to it), makes it application-modal without blocking the caller and shows it.
void place_over(const QWidget& owner, QDialog* dialog, int width, int height);

}  // namespace velmoro::ui
