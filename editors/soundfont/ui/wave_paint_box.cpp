/*
 * Paints the wave picture into an off-screen pixmap and copies from it on each paint event.
 * Invalidate or a resize marks the pixmap stale, and the next paint asks Plan for a new picture
 * and renders it. The drag line and play cursor are never part of the pixmap, so moving them needs
 * no new plan. Mouse events are passed on to the callbacks.
 */
#include "editors/soundfont/ui/wave_paint_box.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

namespace tv {

namespace {

const QColor kSkyBlue(0xA6, 0xCA, 0xF0);

QPolygon ToPolygon(const std::vector<WavePoint>& points) {
    QPolygon poly(int(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        poly[int(i)] = QPoint(points[i].X, points[i].Y);
    return poly;
}

} // namespace

WavePaintBox::WavePaintBox(QWidget* parent) : QWidget(parent) {
    // Qt skips clearing the background, which avoids flicker; this holds because the cached pixmap
    // covers the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves are reported with no button held as well.
    setMouseTracking(true);
    setMinimumSize(100, 60);
}

void WavePaintBox::Invalidate() {
    dirty_ = true;
    update();
}

void WavePaintBox::SetDragX(int x) {
    if (x == dragX_) return;
    // The old column must be repainted too, or the line would leave a trail: a move from 10 to 11
    // updates columns 10 and 11.
    const int old = dragX_;
    dragX_ = x;
    if (old >= 0) update(old, 0, 1, height());
    if (x >= 0) update(x, 0, 1, height());
}

void WavePaintBox::SetCursorX(int x) {
    if (x == cursorX_) return;
    const int old = cursorX_;
    cursorX_ = x;
    if (old >= 0) update(old, 0, 1, height());
    if (x >= 0) update(x, 0, 1, height());
}

void WavePaintBox::resizeEvent(QResizeEvent*) {
    dirty_ = true;
}

void WavePaintBox::RenderCache() {
    // Cleared before Plan runs, so an Invalidate made from inside Plan still counts for the next
    // paint.
    dirty_ = false;
    cache_ = QPixmap(size());
    cache_.fill(Qt::black);
    picture_ = Plan ? Plan(width(), height()) : WavePicture{};
    // Nothing to draw leaves the box plain black.
    if (!picture_.Draw) return;
    QPainter p(&cache_);
    const int h = height();
    // The grey areas go first so that the trace and loop lines stay visible on top. With a width
    // of 500 and GreyRightFrom at 420, the right area covers 80 columns.
    if (picture_.GreyLeft > 0) p.fillRect(0, 0, picture_.GreyLeft, h, Qt::gray);
    if (picture_.GreyRightFrom)
        p.fillRect(*picture_.GreyRightFrom, 0, width() - *picture_.GreyRightFrom, h, Qt::gray);
    p.setPen(QColor(Qt::lightGray));
    p.drawLine(0, picture_.Y0, width(), picture_.Y0);
    p.setPen(Qt::yellow);
    p.drawPolyline(ToPolygon(picture_.Trace));
    if (picture_.LoopStartX) {
        p.setPen(Qt::red);
        p.drawLine(*picture_.LoopStartX, 0, *picture_.LoopStartX, h);
    }
    p.setPen(kSkyBlue);
    if (picture_.LoopEndX) p.drawLine(*picture_.LoopEndX, 0, *picture_.LoopEndX, h);
    if (!picture_.OverlayTrace.empty()) p.drawPolyline(ToPolygon(picture_.OverlayTrace));
    if (picture_.OverlayMarkX) p.drawLine(*picture_.OverlayMarkX, 0, *picture_.OverlayMarkX, h);
}

void WavePaintBox::paintEvent(QPaintEvent* event) {
    // Rendering waits until a paint is due, so several Invalidate calls in a row cost one render.
    if (dirty_ || cache_.size() != size()) RenderCache();
    QPainter p(this);
    p.drawPixmap(event->rect(), cache_, event->rect());
    if (dragX_ >= 0) {
        p.setPen(Qt::white);
        p.drawLine(dragX_, 0, dragX_, height());
    }
    if (cursorX_ >= 0) {
        // The cursor inverts what lies under it, as a NOT pen would.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        // White flips all colour bits: the yellow trace FFFF00 shows as blue 0000FF and black
        // shows as white. Drawn after the drag line, the cursor inverts that as well when they
        // share a column.
        p.setPen(Qt::white);
        p.drawLine(cursorX_, 0, cursorX_, height());
    }
}

void WavePaintBox::mousePressEvent(QMouseEvent* event) {
    if (MousePressed) MousePressed(event);
}

void WavePaintBox::mouseMoveEvent(QMouseEvent* event) {
    if (MouseMoved) MouseMoved(event);
}

void WavePaintBox::mouseReleaseEvent(QMouseEvent* event) {
    if (MouseReleased) MouseReleased(event);
}

} // namespace tv
