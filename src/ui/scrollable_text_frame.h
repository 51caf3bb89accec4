#pragma once
// A multi-line text field of a given size whose text is mirrored into a holder.

#include <QFrame>
#include <QString>
#include <memory>

#include "editing/field_registry.h"

class QPlainTextEdit;

namespace velmoro::ui {

class ScrollableTextFrame : public QFrame {
    Q_OBJECT
  public:
    /// A box `width` × `height` pixels with word wrap and a margin of 5 around it; text taller
    /// than the box scrolls inside it. `text_var` starts equal to `text`.
    explicit ScrollableTextFrame(const QString& text = {}, int height = 100, int width = 400,
                                 QWidget* parent = nullptr);

    /// The box's whole text, without a trailing line end of the widget's own.
    [[nodiscard]] QString get() const;
    /// Replaces the whole text, then mirrors it into `text_var`.
    void set(const QString& text);
    /// Copies the box's whole text into `text_var`.
    void update_var();

    [[nodiscard]] QPlainTextEdit* text_box() const { return text_box_; }
    [[nodiscard]] const std::shared_ptr<editing::FieldHolder>& text_var() const {
        return text_var_;
    }

    [[nodiscard]] QSize sizeHint() const override;

  Q_SIGNALS:
    /// The box lost the keyboard focus: where a field's change hook runs.
    void focus_left();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPlainTextEdit* text_box_;
    std::shared_ptr<editing::FieldHolder> text_var_ = std::make_shared<editing::FieldHolder>();
    int preferred_width_;
};

}  // namespace velmoro::ui
