/*
 * Draws level meters into an off-screen image that paintEvent copies to the screen. BuildLevels
 * turns the decibel range and the height into segment thresholds, colours and column edges, then
 * has Redraw paint the segments dark. SetValue and SetMaxValue then change the image in place:
 * MoveTo steps current_ up or down, and DrawMaxMark adds the peak line. A change to range,
 * colours, stereo or size goes through BuildLevels again, which puts current_ back to 0, so the
 * bars light up anew at the next SetValue.
 */
#include "player/ui/vu_meter.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tv {

TDrawBox::TDrawBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(50, 50);
    ResizeBitmap();
}

void TDrawBox::SetBackGroundColor(const QColor& color) {
    FBackGroundColor = color;
    Redraw();
    update();
}

void TDrawBox::ResizeBitmap() {
    myWidth = width();
    myHeight = height();
    const qreal ratio = devicePixelRatioF();
    // At least one pixel each way, because a painter cannot draw on an empty image.
    theBitmap =
        QImage(QSize(std::max(1, myWidth), std::max(1, myHeight)) * ratio, QImage::Format_RGB32);
    theBitmap.setDevicePixelRatio(ratio);
}

void TDrawBox::ClearBmp() {
    // A hidden widget gets its resize event only when shown, so a redraw before that has to catch
    // up with the new size here.
    if (width() != myWidth || height() != myHeight) ResizeBitmap();
    theBitmap.fill(FBackGroundColor);
}

void TDrawBox::Redraw() {
    ClearBmp();
    QPainter p(&theBitmap);
    p.drawLine(0, 0, myWidth - 1, myHeight - 1);
    p.drawLine(0, myHeight - 1, myWidth - 1, 0);
}

void TDrawBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (width() == myWidth && height() == myHeight &&
        theBitmap.devicePixelRatio() == devicePixelRatioF())
        return;
    ResizeBitmap();
    // Derived data first, as Redraw draws from it.
    ChildResize();
    Redraw();
    update();
}

void TDrawBox::paintEvent(QPaintEvent* event) {
    // Moving to a screen with another scale can change the ratio without changing the size.
    if (theBitmap.devicePixelRatio() != devicePixelRatioF()) {
        ResizeBitmap();
        ChildResize();
        Redraw();
    }
    QPainter p(this);
    p.drawImage(event->rect(), theBitmap, event->rect());
}

void TDrawBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit clicked();
    QWidget::mousePressEvent(event);
}

TFBVUMeter::TFBVUMeter(QWidget* parent) : TDrawBox(parent) {
    resize(32, 152);
    UnlitColors();
    // BuildLevels returns at once while this is false.
    FCreated = true;
    BuildLevels();
    Redraw();
}

void TFBVUMeter::UnlitColors() {
    const auto half = [](const QColor& c) {
        return QColor(c.red() / 2, c.green() / 2, c.blue() / 2);
    };
    FDHigh = half(FHigh);
    FDMed = half(FMed);
    FDLow = half(FLow);
}

void TFBVUMeter::BuildLevels() {
    if (!FCreated) return;
    // One segment per three pixels: height 152 gives 50.
    const int n = int(std::nearbyint((height() - 2) / 3.0));
    levels.clear();
    lvlColor.clear();
    lvlDColor.clear();
    numberLevels_ = 0;
    current_ = {0, 0};
    // numberLevels_ stays 0 here, which makes MoveTo and DrawMaxMark return before they index
    // levels.
    if (n <= 0 || FMax == FMin) return;
    numberLevels_ = n;
    for (int i = 0; i < n; ++i) {
        // Steps evenly from FMin to FMax; with -50 to 0 and 50 segments, -50 dB gives 0.0032 and 0
        // dB gives 1.
        const double db = n > 1 ? FMin + double(i) * (FMax - FMin) / (n - 1) : FMin;
        levels.push_back(float(std::pow(10.0, db / 20)));
        const bool high = db > FHighLevel, med = db > FMedLevel;
        lvlColor.push_back(high ? FHigh : med ? FMed : FLow);
        lvlDColor.push_back(high ? FDHigh : med ? FDMed : FDLow);
    }
    const int w = FStereo ? width() / 2 : width();
    // At width 32 in stereo the columns span x 1 to 14 and 17 to 30.
    x1_ = {1, w + 1};
    x2_ = {w - 2, width() - 2};
    Redraw();
    update();
}

void TFBVUMeter::DrawSegment(QPainter& p, int side, int i, bool lit) {
    const QColor& color = lit ? lvlColor[size_t(i)] : lvlDColor[size_t(i)];
    p.fillRect(x1_[size_t(side)], SegmentY(i) - FPenWIdth / 2,
               x2_[size_t(side)] - x1_[size_t(side)] + 1, FPenWIdth, color);
}

// Lights the segments below v and darkens the others, touching only those that change. The
// segments below Current stay those whose threshold is below v, so a steady level keeps its
// segments lit.
void TFBVUMeter::MoveTo(int side, float v) {
    if (numberLevels_ == 0) return;
    int i = current_[size_t(side)];
    QPainter p(&theBitmap);
    if (levels[size_t(i)] >= v) {
        while (i > 0 && v <= levels[size_t(i - 1)]) {
            --i;
            DrawSegment(p, side, i, false);
        }
    } else {
        while (i < numberLevels_ - 1 && v > levels[size_t(i)]) {
            DrawSegment(p, side, i, true);
            ++i;
        }
    }
    current_[size_t(side)] = i;
}

void TFBVUMeter::SetValue(float left, float right) {
    // A shown 0.5 with a new level of 0.1 goes to 0.45, then 0.405; a rise is taken at once.
    const auto fall = [](float shown, float level) {
        const float v = level / 32767.0f;
        return shown > v ? shown * 0.9f : v;
    };
    FLeft = fall(FLeft, left);
    FRight = fall(FRight, right);
    MoveTo(0, FLeft);
    if (FStereo) MoveTo(1, FRight);
    update();
}

// The mark sits in the gap just below the first segment whose threshold exceeds the maximum.
void TFBVUMeter::DrawMaxMark(int side, float max, const QColor& color) {
    if (max <= 0 || numberLevels_ == 0) return;
    int i = 0;
    while (i < numberLevels_ && levels[size_t(i)] <= max)
        ++i;
    const int y = std::max(0, height() - 3 * i - 1);
    QPainter p(&theBitmap);
    p.fillRect(x1_[size_t(side)], y, x2_[size_t(side)] - x1_[size_t(side)] + 1, 1, color);
}

void TFBVUMeter::SetMaxValue(float left, float right) {
    // The old marks are found from the stored maxima, so they are wiped before those change.
    DrawMaxMark(0, FLeftMax, FBackGroundColor);
    if (FStereo) DrawMaxMark(1, FRightMax, FBackGroundColor);
    FLeftMax = left / 32767.0f;
    FRightMax = right / 32767.0f;
    DrawMaxMark(0, FLeftMax, Qt::white);
    if (FStereo) DrawMaxMark(1, FRightMax, Qt::white);
    update();
}

void TFBVUMeter::NullMax(bool all) {
    FLeft = FRight = 0;
    MoveTo(0, 0);
    if (FStereo) MoveTo(1, 0);
    if (all) SetMaxValue(0, 0);
    update();
}

void TFBVUMeter::Redraw() {
    ClearBmp();
    {
        // This painter must close before DrawMaxMark opens its own on the same image.
        QPainter p(&theBitmap);
        for (int side = 0; side < Columns(); ++side)
            for (int i = 0; i < numberLevels_; ++i)
                DrawSegment(p, side, i, false);
    }
    current_ = {0, 0};
    DrawMaxMark(0, FLeftMax, Qt::white);
    if (FStereo) DrawMaxMark(1, FRightMax, Qt::white);
}

void TFBVUMeter::SetlevelMax(int db) {
    // Keeps the range from turning upside down: with FMin at -50, a db of -60 becomes -49.
    FMax = db < FMin ? FMin + 1 : db;
    BuildLevels();
}

void TFBVUMeter::SetlevelMin(int db) {
    FMin = db > FMax ? FMax - 1 : db;
    BuildLevels();
}

void TFBVUMeter::SetlevelHigh(int db) {
    FHighLevel = db;
    BuildLevels();
}

void TFBVUMeter::SetlevelMed(int db) {
    // Clamped to the range of this moment, so the range is set first.
    FMedLevel = std::clamp(db, FMin, FMax);
    BuildLevels();
}

void TFBVUMeter::SetcolorHigh(const QColor& color) {
    FHigh = color;
    UnlitColors();
    BuildLevels();
}

void TFBVUMeter::SetcolorMed(const QColor& color) {
    FMed = color;
    UnlitColors();
    BuildLevels();
}

void TFBVUMeter::SetcolorLow(const QColor& color) {
    FLow = color;
    UnlitColors();
    BuildLevels();
}

void TFBVUMeter::Setstereo(bool stereo) {
    if (stereo == FStereo) return;
    FStereo = stereo;
    BuildLevels();
}

void TFBVUMeter::SetpenWidth(int width) {
    if (width == FPenWIdth) return;
    FPenWIdth = width;
    Redraw();
    update();
}

} // namespace tv
