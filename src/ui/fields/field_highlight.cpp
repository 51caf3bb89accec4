/*
 * Lays a short-lived overlay over a field's editor so that it stands out. present_field scrolls to
 * the editor, focuses it and then calls flash_highlight, which can also be called alone. The
 * overlay is a child widget that an animation repaints from full strength to none, after which it
 * schedules its own deletion. A new flash first deletes the one still running on the same widget.
 */
#include "ui/fields/field_highlight.h"

#include <QPainter>
#include <QScrollArea>
#include <QVariantAnimation>
#include <QWidget>

#include "ui/common/appearance.h"

namespace velmoro::ui {

namespace {

const QString HIGHLIGHT_NAME = QStringLiteral("fieldHighlight");

/// The wash itself: a child laid over the editor rather than a change of the editor's style
/// sheet or palette, which the field's own marks (the red border of an invalid text) use.
class Highlight final : public QWidget {
  public:
    explicit Highlight(QWidget* over) : QWidget(over), color_(pick(ACCENT)) {
        setObjectName(HIGHLIGHT_NAME);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(over->rect());

        auto* fade = new QVariantAnimation(this);
        fade->setStartValue(1.0);
        fade->setEndValue(0.0);
        fade->setDuration(HIGHLIGHT_MS);
        fade->setEasingCurve(QEasingCurve::InQuad);
        connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            strength_ = value.toDouble();
            update();
        });
        // The animation is a child of the overlay and is still emitting here, so the deletion
        // waits for the event loop.
        connect(fade, &QVariantAnimation::finished, this, &QObject::deleteLater);
        fade->start();
    }

  protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        QColor fill = color_;
        // With InQuad, half the time gives a strength of 0.75, so the fill's alpha is about 0.26
        // and the edge's 0.75.
        fill.setAlphaF(static_cast<float>(0.35 * strength_));
        painter.fillRect(rect(), fill);
        QColor edge = color_;
        edge.setAlphaF(static_cast<float>(strength_));
        painter.setPen(QPen(edge, 2));
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }

  private:
    QColor color_;
    double strength_ = 1.0;
};

}  // namespace

void present_field(QScrollArea* content_frame, QWidget* editor) {
    content_frame->ensureWidgetVisible(editor);
    editor->setFocus(Qt::OtherFocusReason);
    flash_highlight(editor);
}

void flash_highlight(QWidget* widget) {
    for (QWidget* old :
         widget->findChildren<QWidget*>(HIGHLIGHT_NAME, Qt::FindDirectChildrenOnly)) {
        delete old;
    }
    // A child made under a widget already on screen starts hidden, hence the explicit show().
    auto* highlight = new Highlight(widget);
    highlight->show();
    highlight->raise();
}

}  // namespace velmoro::ui
