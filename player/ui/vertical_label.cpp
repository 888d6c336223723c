/*
 * Paints its text turned upwards, shortened to fit, and reports left clicks through a signal.
 */
#include "player/ui/vertical_label.h"

#include <QMouseEvent>
#include <QPainter>

namespace tv {

VerticalLabel::VerticalLabel(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {}

void VerticalLabel::setText(const QString& text) {
    text_ = text;
    setToolTip(text);
    update();
}

void VerticalLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    p.translate(0, height());
    p.rotate(-90);
    // After the turn x runs up the widget and y to the right, so the box swaps width and height.
    const QRect box(0, 0, height(), width());
    p.drawText(box, Qt::AlignCenter,
               fontMetrics().elidedText(text_, Qt::ElideRight, box.width() - 4));
}

void VerticalLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit clicked();
    QWidget::mousePressEvent(event);
}

} // namespace tv
