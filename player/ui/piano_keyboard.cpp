/*
 * Paints 128 keys from two arrays that belong to someone else: shown_ says which track holds each
 * key, and the counts in keys_ tell whether several notes hold it. KeyRect gives the geometry for
 * painting and for callers that want to repaint a single key. The widget does not watch the
 * arrays, so whoever changes them must call update.
 */
#include "player/ui/piano_keyboard.h"

#include "player/player_piano_keys.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

// The white key of each pitch class (a black key: the white key to its left).
constexpr int kWhiteOf[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};

} // namespace

// Both arrays are kept by reference and must outlive the widget.
PianoKeyboard::PianoKeyboard(const PlayerPianoKeys& keys, const std::array<uint8_t, 128>& shown,
                             QWidget* parent)
    : QWidget(parent), keys_(keys), shown_(shown) {
    setMinimumWidth(kWhiteKeys * 6);
    setFixedHeight(41);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

bool PianoKeyboard::IsBlack(int key) {
    const int pc = key % 12;
    return pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
}

// Whole pixels keep the keys equally wide: 900 / 75 gives 12. The lower limit of 1 avoids empty
// keys.
int PianoKeyboard::WhiteWidth() const {
    return std::max(1, int(std::nearbyint(width() / double(kWhiteKeys))));
}

int PianoKeyboard::BlackWidth() const {
    return std::max(5, int(std::nearbyint(width() / 150.0)) - 1);
}

// For key 61, 5 octaves of 7 plus kWhiteOf[1] = 0 give white key 35. With white keys 12 wide and
// black keys 5 wide, the black key starts at 36 * 12 - 2 = 430, centred on the boundary between
// two white keys.
QRect PianoKeyboard::KeyRect(int key) const {
    const int white = (key / 12) * 7 + kWhiteOf[key % 12];
    const int ww = WhiteWidth();
    if (!IsBlack(key)) return QRect(white * ww, 0, ww, height());
    const int bw = BlackWidth();
    return QRect((white + 1) * ww - bw / 2, 0, bw, height() * 2 / 3);
}

PianoKeyboard::Look PianoKeyboard::KeyLook(int key) const {
    // Zero means no holder. A held key then takes its note count from the live array, which may
    // already be newer than shown_.
    if (shown_[size_t(key)] == 0) return Look::Up;
    return keys_.LiveNotesNumOn[size_t(key)].load(std::memory_order_relaxed) >= 2 ? Look::Rainbow
                                                                                  : Look::Colour;
}

void PianoKeyboard::Fill(QPainter& p, const QRect& r, int key) {
    if (KeyLook(key) == Look::Rainbow) {
        QLinearGradient rainbow(r.topLeft(), r.bottomLeft());
        const QColor colours[] = {Qt::red,  QColor(255, 165, 0), Qt::yellow,           Qt::green,
                                  Qt::blue, QColor(75, 0, 130),  QColor(238, 130, 238)};
        for (int i = 0; i < 7; ++i)
            rainbow.setColorAt(i / 6.0, colours[i]);
        p.fillRect(r, rainbow);
    } else {
        p.fillRect(r, KeyColor(shown_[size_t(key)]));
    }
}

void PianoKeyboard::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setClipRegion(event->region());
    p.fillRect(rect(), palette().color(QPalette::Window));
    // White keys come first because the black ones overlap them and must be painted on top.
    for (int k = 0; k < 128; ++k) {
        if (IsBlack(k)) continue;
        const QRect r = KeyRect(k);
        p.fillRect(r, Qt::white);
        if (KeyLook(k) != Look::Up) {
            // A held white key is coloured only in its lowest third, below the black keys: at
            // height 41 that is 13 rows, 28 to 40.
            const int third = r.height() / 3;
            Fill(p, QRect(r.left(), r.bottom() - third + 1, r.width(), third), k);
        }
        p.setPen(Qt::darkGray);
        // A one-pixel outline reaches one pixel past the rectangle's width and height, so it is
        // drawn one smaller to stay inside the key.
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    for (int k = 0; k < 128; ++k) {
        if (!IsBlack(k)) continue;
        const QRect r = KeyRect(k);
        if (KeyLook(k) == Look::Up) {
            p.fillRect(r, Qt::black);
            p.setPen(QColor(192, 192, 192));
            p.drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
        } else {
            Fill(p, r, k);
        }
    }
}

void PianoKeyboard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Height follows width: 900 gives 41 and 1800 gives 82. Changing the height can cause another
    // resize event, but the width is the same then, so it settles.
    setFixedHeight(std::max(20, int(std::nearbyint(width() * 41.0 / kDesignWidth))));
}

} // namespace tv
