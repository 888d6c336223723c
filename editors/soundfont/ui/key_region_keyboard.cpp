/*
 * Draws the 128 keys as a picture of a KeyRegionView and reports mouse events as key numbers
 * through the Pressed, Moved and Released callbacks. It changes nothing in the view; the owner
 * does that and asks for an update. Painting and hit testing each build a KeyRegionGeometry from
 * the current size and must pass it the same label height to agree on where a key lies. Later
 * paint steps cover earlier ones: white keys, separators and numbers, black keys, then the drag
 * line.
 */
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

// The font of the key numbers: the widget's, made narrower (down to 60 %) and then smaller until
// three digits fit between the separators of one white key with a pixel to spare.
QFont KeyNumberFont(QFont font, double keyWidth) {
    auto widest = [&] {
        const QFontMetrics fm(font);
        int digit = 0;
        for (char c = '0'; c <= '9'; ++c)
            digit = std::max(digit, fm.horizontalAdvance(QChar(c)));
        // Three times the widest digit is wide enough for any key number up to 127.
        return 3 * digit;
    };
    // The lambda sees font by reference, so each step is measured anew. Stretch falls from 100 to
    // 60 in steps of 5, then the size to about 4 points, where it stops even if the digits still
    // do not fit.
    for (int stretch = QFont::Unstretched; widest() > keyWidth - 3 && stretch > 60;)
        font.setStretch(stretch -= 5);
    while (widest() > keyWidth - 3 && font.pointSizeF() > 4)
        font.setPointSizeF(font.pointSizeF() - 0.25);
    return font;
}

} // namespace

void KeyRegionView::GrowWhole(int lo, int hi) {
    // The span only widens: 48-60 with key 64 becomes 48-64, and a key inside changes nothing.
    WholeLo = std::min(WholeLo, lo);
    WholeHi = std::max(WholeHi, hi);
}

KeyRegionKeyboard::KeyRegionKeyboard(const KeyRegionView& view, QWidget* parent)
    : QWidget(parent), view_(view) {
    // Without tracking, Moved would be called only while a button is held, and the key under the
    // pointer could not be shown.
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

void KeyRegionKeyboard::resizeEvent(QResizeEvent*) {
    // Only the key width is needed, so the label height is passed as 0. The font is kept because
    // finding it takes repeated measuring.
    numberFont_ = KeyNumberFont(font(), KeyRegionGeometry(width(), height(), 0).WhiteWidth());
}

void KeyRegionKeyboard::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        numberFont_ = KeyNumberFont(font(), KeyRegionGeometry(width(), height(), 0).WhiteWidth());
    QWidget::changeEvent(event);
}

void KeyRegionKeyboard::paintEvent(QPaintEvent*) {
    const TScaledPixels& a = ScaledPixels();
    const KeyRegionGeometry g(width(), height(), LabelHeight());
    const double w = g.WhiteWidth();
    const int bottom = g.KeyBottom();
    const KeyRegionView& v = view_;
    QPainter p(this);
    // Lines are one-pixel fills: the raster engine fills a rectangle at once, while a long pen
    // line becomes one span per row, which it hands to worker threads.
    auto line = [&p](int x, int y, int width, int height) {
        p.fillRect(x, y, width, height, Qt::black);
    };
    p.fillRect(rect(), kSilver);
    line(0, 0, width(), 1);
    line(0, height() - 1, width(), 1);
    line(0, 0, 1, height());
    line(width() - 1, 0, 1, height());

    // Octave numbers under each group of seven white keys.
    const QFontMetrics fm = fontMetrics();
    for (int octave = 0; octave <= 10; ++octave) {
        // Octave 10 is cut short: it starts after 70 white keys, and min(75, 77) ends it at 75,
        // the right edge of key 127.
        const int x1 = X(octave * 7 * w) + a.a2,
                  x2 = X(std::min(75.0, octave * 7 + 7.0) * w) - a.a2;
        line(x1, bottom + a.a2, x2 - x1 + 1, 1);
        CentredText(p, fm, (x1 + x2) / 2, bottom + a.a2 + fm.ascent(),
                    QString::number(v.MiddleC3 ? octave - 2 : octave));
    }

    auto inside = [](int key, int lo, int hi) { return key >= lo && key <= hi; };
    for (int key = 0; key < 128; ++key) {
        // White keys outside WholeLo to WholeHi keep the silver background.
        if (IsRegionBlackKey(key) || !inside(key, v.WholeLo, v.WholeHi)) continue;
        QColor fill = kLightGreen;
        // A suggestion wins over the zone's range; a SugHi of 0 means there is none.
        if (v.SugHi > 0 && inside(key, v.SugLo, v.SugHi))
            fill = kLime;
        else if (!inside(key, v.KeySplitLo, v.KeySplitHi))
            fill = Qt::white;
        const int x1 = X(g.WhiteLeft(key));
        // The width is the gap between two rounded edges, so neighbours meet: at 12.4 pixels the
        // first keys are 12, 13 and 12 wide.
        p.fillRect(x1, 1, X(g.WhiteLeft(key) + w) - x1, bottom - 1, fill);
    }
    // The separators go over the fills, which reach the next key's left edge.
    const QFontMetrics numbers(numberFont_);
    p.setFont(numberFont_);
    for (int key = 0; key < 128; ++key) {
        if (IsRegionBlackKey(key)) continue;
        line(X(g.WhiteLeft(key) + w), 0, 1, bottom + 1);
        if (WhiteKeysBelow(key) % 2 == 0)
            CentredText(p, numbers, X(g.WhiteLeft(key) + w / 2), bottom - a.a2 - numbers.descent(),
                        QString::number(key));
    }
    p.setFont(font());
    for (int key = 0; key < 128; ++key) {
        if (IsRegionBlackKey(key)) continue;
        const int cx = X(g.WhiteLeft(key) + w / 2);
        const int dotY = bottom - fm.height() - a.a8;
        // The root dot takes the place of the "C" when key 60 is the root.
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
        // Black keys show the zone's range but not the suggestion.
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
    line(0, bottom, width(), 1);

    if (v.DrawTo) {
        p.setPen(QPen(Qt::red, a.a3));
        // Runs from the low key of the range to the pointer, level with the pointer.
        p.drawLine(X(g.KeyX(v.KeySplitLo)), v.DrawTo->y(), v.DrawTo->x(), v.DrawTo->y());
    }
}

void KeyRegionKeyboard::mousePressEvent(QMouseEvent* event) {
    if (Pressed) Pressed(event->button(), KeyAt(event->position().toPoint()));
}

void KeyRegionKeyboard::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // A move event has no button of its own, so the held buttons are read instead.
    if (Moved) Moved(KeyAt(at), at, event->buttons() & Qt::LeftButton);
}

void KeyRegionKeyboard::mouseReleaseEvent(QMouseEvent* event) {
    // Qt keeps sending events to the widget that was pressed, so the point may lie outside it.
    if (Released) Released(event->button(), KeyAt(event->position().toPoint()));
}

} // namespace tv
