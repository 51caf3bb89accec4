#pragma once
// The field editors' own widgets and sizes: the single-line entry, the group's information
// mark and its tip, and the sizes each editor takes from its value's text.

#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <functional>

#include "ui/common/appearance.h"

namespace velmoro::ui {

class ScrollableTextFrame;

/// Number of Unicode code points in a UTF-8 text: a Chinese character counts one.
[[nodiscard]] int code_point_length(std::string_view utf8);

// The editors' sizes in pixels, from the value's display text.
[[nodiscard]] int number_entry_width(std::string_view text);
[[nodiscard]] int text_entry_width(std::string_view text);
[[nodiscard]] bool needs_multiline(std::string_view text);
[[nodiscard]] int multiline_text_height(std::string_view text);
[[nodiscard]] int list_text_height(std::size_t element_count);

/// Caption of a field: "{key}:" or "{key}: ({description})".
[[nodiscard]] QString field_caption(const std::string& key, const std::string& description);

/// A single-line entry whose preferred width is the one the field asked for, and which says
/// when the keyboard focus enters and leaves it. Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y go to the
/// window's history, not to the entry's own undo.
class FieldLineEdit : public QLineEdit {
    Q_OBJECT
  public:
    FieldLineEdit(const QString& text, int preferred_width, QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] int preferred_width() const { return preferred_width_; }
  Q_SIGNALS:
    void focus_entered();
    void focus_left();

  protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    int preferred_width_;
};

/// The "ℹ️" of a group header: the pointer entering it opens the description's tip.
class InfoMark : public QLabel {
    Q_OBJECT
  public:
    InfoMark(QString description, QWidget* parent = nullptr);

  protected:
    void enterEvent(QEnterEvent* event) override;

  private:
    QString description_;
};

/// Opens a borderless tip with `text` 25 pixels right of and below `widget`'s contents; it
/// closes itself after 3 seconds, and goes at once with `widget`.
QWidget* show_tooltip(const QString& text, QWidget* widget);

/// Re-picks the colours of the editors under `root` after a switch between light and dark.
void recolor_fields(QWidget* root, Mode mode);

}  // namespace velmoro::ui
