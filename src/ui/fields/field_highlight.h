#pragma once
// Taking the user to one field of the content panel: scrolled into view, focused, and washed
// briefly in the accent blue so that the eye finds it among forty others.
//
//     present_field(content_frame, editor);  // after showing the field's category

class QScrollArea;
class QWidget;

namespace velmoro::ui {

/// How long the highlight takes to fade, in milliseconds.
inline constexpr int HIGHLIGHT_MS = 1500;

/// Scrolls `content_frame` until `editor` shows, gives it the focus and highlights it.
void present_field(QScrollArea* content_frame, QWidget* editor);

/// Lays a wash of the accent colour over `widget` that fades out in HIGHLIGHT_MS; it takes no
/// clicks and no focus, and replaces a highlight still fading there.
void flash_highlight(QWidget* widget);

}  // namespace velmoro::ui
