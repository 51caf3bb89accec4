#pragma once
// A multi-line text field of a given size whose text is mirrored into a holder of its own. The
// field's content in the editing session is TextFieldEditor's to keep in step with it.

#include <QFrame>
#include <QString>
#include <memory>
#include <vector>

#include "editing/field_registry.h"

class QPlainTextEdit;

namespace velmoro::ui {

class ScrollableTextFrame : public QFrame {
    Q_OBJECT
  public:
    /// A box `width` × `height` pixels with word wrap and a margin of 5 around it; text taller
    /// than the box scrolls inside it. `text_var` starts equal to `text`, character for
    /// character, and changes only where the box's text is changed.
    explicit ScrollableTextFrame(const QString& text = {}, int height = 100, int width = 400,
                                 QWidget* parent = nullptr);

    /// The box's whole text, without a trailing line end of the widget's own; every line
    /// break the box was given keeps its own spelling ("\r\n", "\r", U+2029) unless the user
    /// removed it.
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
    /// The box got the keyboard focus; its own undo now starts afresh.
    void focus_entered();
    /// The box lost the keyboard focus: where a field's change hook runs.
    void focus_left();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    /// Takes `text` as the box's text and learns how each of its line breaks was spelled.
    void start_from(const QString& text);
    /// Follows one change of the box's document: the breaks it removed lose their spelling,
    /// the ones it added are spelled "\n".
    void follow_change(int position);

    QPlainTextEdit* text_box_;
    std::shared_ptr<editing::FieldHolder> text_var_ = std::make_shared<editing::FieldHolder>();
    int preferred_width_;
    // The document keeps no line break of its own: "\n", "\r\n", a lone "\r" and U+2029 all
    // become one block separator, and its plain-text view then also turns U+2028 into "\n"
    // and U+00A0 into a space. So the field keeps the document's raw text as last seen
    // (where a block separator is U+2029 and every other character is as given) and, for
    // each block separator in it, the text it stood for.
    QString shown_;
    std::vector<QString> breaks_;
    bool replacing_ = false;
};

}  // namespace velmoro::ui
