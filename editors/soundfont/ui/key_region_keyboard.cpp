#include "editors/soundfont/ui/key_region_keyboard.h"

#include "core/common.h"
#include "editors/soundfont/key_region_geometry.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

const QColor kLightGreen(0xDB, 0xFF, 0xD9);
const QColor kSilver(0xC0, 0xC0, 0xC0);
const QColor kLime(0x00, 0xFF, 0x00);
const QColor kGreen(0x00, 0x80, 0x00);

int X(double x) {
    return int(std::lround(x));
}

// Text centred on x with its baseline at y (cheaper than laying it out in a rectangle).
void CentredText(QPainter& p, const QFontMetrics& fm, int x, int y, const QString& text) {
    p.drawText(QPoint(x - fm.horizontalAdvance(text) / 2, y), text);
}

} // namespace

void KeyRegionView::GrowWhole(int lo, int hi) {
    WholeLo = std::min(WholeLo, lo);
    WholeHi = std::max(WholeHi, hi);
}

KeyRegionKeyboard::KeyRegionKeyboard(const KeyRegionView& view, QWidget* parent)
    : QWidget(parent), view_(view) {
    setMouseTracking(true);
    setObjectName("pbKeyboard");
    setMinimumSize(kRegionWhiteKeys * 12, 110 + LabelHeight());
    QFont small = font();
    small.setPointSizeF(std::max(5.0, small.pointSizeF() * 0.7));
    setFont(small);
}

int KeyRegionKeyboard::LabelHeight() const {
    return fontMetrics().height() + ScaledPixels().a2;
}

int KeyRegionKeyboard::KeyAt(QPoint at) const {
    return KeyRegionGeometry(width(), height(), LabelHeight()).KeyAt(at.x(), at.y());
}

void KeyRegionKeyboard::paintEvent(QPaintEvent*) {
    const TScaledPixels& a = ScaledPixels();
    const KeyRegionGeometry g(width(), height(), LabelHeight());
    const double w = g.WhiteWidth();
    const int bottom = g.KeyBottom();
    const KeyRegionView& v = view_;
    QPainter p(this);
    p.fillRect(rect(), kSilver);
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    // Octave numbers under each group of seven white keys.
    const QFontMetrics fm = fontMetrics();
    for (int octave = 0; octave <= 10; ++octave) {
        const int x1 = X(octave * 7 * w) + a.a2,
                  x2 = X(std::min(75.0, octave * 7 + 7.0) * w) - a.a2;
        p.drawLine(x1, bottom + a.a2, x2, bottom + a.a2);
        CentredText(p, fm, (x1 + x2) / 2, bottom + a.a2 + fm.ascent(),
                    QString::number(v.MiddleC3 ? octave - 2 : octave));
    }

    auto inside = [](int key, int lo, int hi) { return key >= lo && key <= hi; };
    for (int key = 0; key < 128; ++key) {
        if (IsRegionBlackKey(key)) continue;
        const int x1 = X(g.WhiteLeft(key)), x2 = X(g.WhiteLeft(key) + w);
        if (inside(key, v.WholeLo, v.WholeHi)) {
            QColor fill = kLightGreen;
            if (v.SugHi > 0 && inside(key, v.SugLo, v.SugHi))
                fill = kLime;
            else if (!inside(key, v.KeySplitLo, v.KeySplitHi))
                fill = Qt::white;
            p.fillRect(x1, 1, x2 - x1, bottom - 1, fill);
        }
        p.setPen(Qt::black);
        p.drawLine(x2, 0, x2, bottom);
        const int cx = X(g.WhiteLeft(key) + w / 2);
        if (WhiteKeysBelow(key) % 2 == 0)
            CentredText(p, fm, cx, bottom - a.a2 - fm.descent(), QString::number(key));
        const int dotY = bottom - fm.height() - a.a8;
        if (key == v.RootKey) {
            p.setBrush(Qt::black);
            p.drawEllipse(QPoint(cx, dotY), a.a3, a.a3);
            p.setBrush(Qt::NoBrush);
        } else if (key == 60) {
            CentredText(p, fm, cx, dotY + fm.ascent() / 2, "C");
        }
    }

    const int blackWidth = std::max(2, X(w) - 2 * a.a2);
    for (int key = 0; key < 128; ++key) {
        if (!IsRegionBlackKey(key)) continue;
        const int cx = X(g.BlackCentre(key));
        const QColor fill = inside(key, v.KeySplitLo, v.KeySplitHi) ? kGreen : QColor(Qt::black);
        p.fillRect(cx - blackWidth / 2, 0, blackWidth, bottom / 2, fill);
        if (key == v.RootKey) {
            p.setPen(Qt::white);
            p.setBrush(Qt::white);
            p.drawEllipse(QPoint(cx, bottom / 2 - a.a6), a.a2, a.a2);
            p.setBrush(Qt::NoBrush);
            p.setPen(Qt::black);
        }
    }
    p.drawLine(0, 0, width(), 0);
    p.drawLine(0, bottom, width(), bottom);

    if (v.DrawTo) {
        p.setPen(QPen(Qt::red, a.a3));
        p.drawLine(X(g.KeyX(v.KeySplitLo)), v.DrawTo->y(), v.DrawTo->x(), v.DrawTo->y());
    }
}

void KeyRegionKeyboard::mousePressEvent(QMouseEvent* event) {
    if (Pressed) Pressed(event->button(), KeyAt(event->position().toPoint()));
}

void KeyRegionKeyboard::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (Moved) Moved(KeyAt(at), at, event->buttons() & Qt::LeftButton);
}

void KeyRegionKeyboard::mouseReleaseEvent(QMouseEvent* event) {
    if (Released) Released(event->button(), KeyAt(event->position().toPoint()));
}

} // namespace tv
