#pragma once
// The editor's two kinds of button, painted by themselves rather than through style sheets.
//
// Why: a style sheet puts every widget under it through Qt's style-sheet style, which parses
// and matches rules on each polish; on the main window that was a measurable share of the
// start-up (the window must open within 1.5 times a bare Qt window). Painting a rounded
// rectangle is cheaper, and picking the colour at paint time follows light and dark for free.

#include <QPushButton>
#include <QStaticText>

#include "ui/common/appearance.h"

class QPainter;

namespace velmoro::ui {

/// A control that the keyboard reaches with Tab but a click does not focus, as on the
/// desktops our users know: clicking "保存配置" must leave the focus (and an unsaved edit) in
/// the field being typed in, whose change hook runs only when the focus really leaves it.
void keep_focus_on_click(QWidget* control);

/// How an accent button is drawn at one moment.
struct AccentLook {
    Mode mode = Mode::Light;
    bool hot = false;  // under the pointer
    bool down = false;
    bool focused = false;
    bool enabled = true;
};

/// Paints an accent button filling `area` with `text` in the painter's font: AccentButton's
/// look, also for buttons drawn inside the rows of an item view, which are no widgets.
void paint_accent_button(QPainter& painter, const QRect& area, const QString& text,
                         const AccentLook& look);

/// A blue button with white text: the toolbar's and the dialogs' actions.
class AccentButton : public QPushButton {
    Q_OBJECT
  public:
    explicit AccentButton(const QString& text, QWidget* parent = nullptr);

    /// `preferred` wide while there is room, down to `minimum` where there is not.
    void set_widths(int minimum, int preferred);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int preferred_width_ = -1;
};

/// A button without a background of its own until the pointer is over it or it is the active
/// one: the category list and the search button.
class FlatButton : public QPushButton {
    Q_OBJECT
  public:
    FlatButton(const QString& text, Qt::Alignment alignment, QWidget* parent = nullptr);

    /// The background under the pointer; (gray80, gray30) unless set.
    void set_hover_color(const ColorPair& hover);
    void set_active(bool active);
    [[nodiscard]] bool is_active() const { return active_; }
    /// A category's marks at the button's right end: a small accent dot when its fields hold
    /// changes, a red one with "!" when one of them does not convert.
    void set_marks(bool changed, bool invalid);
    [[nodiscard]] bool shows_changed() const { return changed_; }
    [[nodiscard]] bool shows_invalid() const { return invalid_; }
    /// A category's mark of the checks: an amber triangle when one of its settings holds a
    /// value the bot cannot use ("错误"), beside the other marks.
    void set_finding_mark(bool shown);
    [[nodiscard]] bool shows_finding() const { return finding_; }

    [[nodiscard]] QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    /// The text laid out to fit the button, kept until the size or the text changes: shaping
    /// Chinese text was most of what painting the category list cost.
    const QStaticText& shown_text();
    [[nodiscard]] int text_indent() const;
    void paint_marks(QPainter& painter, Mode mode);
    void describe_marks();
    /// The width the marks take at the right end.
    [[nodiscard]] int marks_width() const;

    Qt::Alignment alignment_;
    ColorPair hover_ = SEARCH_HOVER;
    bool active_ = false;
    bool changed_ = false;
    bool invalid_ = false;
    bool finding_ = false;
    QStaticText shown_;
    QString shown_for_;
    int shown_width_ = -1;
};

}  // namespace velmoro::ui
