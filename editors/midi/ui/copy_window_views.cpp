/*
 * Turns mouse and paint events of the copy window's small widgets into signals and callbacks,
 * leaving the decisions to the receiver. The paint box reports positions local to itself, while
 * the frame reports global ones and emits dragged and dropped only between a left press and its
 * release.
 */
#include "editors/midi/ui/copy_window_views.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace tv {

void CopyPaintBox::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setClipRect(event->rect());
    // Called without a test, so Paint has to be set before the first paint.
    Paint(p, event->rect());
}

void CopyPaintBox::mousePressEvent(QMouseEvent* event) {
    emit pressed(event->position().toPoint(), event->button());
}

void CopyPaintBox::mouseMoveEvent(QMouseEvent* event) {
    // A move event names no single button, so the held ones are tested.
    if (event->buttons() & Qt::LeftButton) emit moved(event->position().toPoint());
}

void CopyPaintBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit released(event->position().toPoint());
}

CopyRubberBand::CopyRubberBand(QWidget* parent) : QWidget(parent) {
    setObjectName("shSelectNotes");
    // The band lies over the overview and would otherwise take mouse events meant for it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void CopyRubberBand::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(Qt::red);
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

CopyFrame::CopyFrame(QWidget* parent) : QWidget(parent) {
    setObjectName("imSelection");
    setCursor(Qt::SizeAllCursor);
    hide();
}

void CopyFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, Image);
}

void CopyFrame::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    dragging_ = true;
    emit grabbed(event->globalPosition().toPoint());
}

void CopyFrame::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) emit dragged(event->globalPosition().toPoint());
}

void CopyFrame::mouseReleaseEvent(QMouseEvent* event) {
    // Qt delivers the second press of a double click as mouseDoubleClickEvent, so dragging_ is
    // still false at its release and no second drop is sent.
    if (event->button() != Qt::LeftButton || !dragging_) return;
    dragging_ = false;
    emit dropped();
}

void CopyFrame::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit doubleClicked();
}

} // namespace tv
