/*
 * Draws the transport glyphs in code, so no image files are loaded. Image paints one glyph on a
 * transparent pixmap, MakeList collects the eight glyphs in normal and greyed ink, and
 * TransportImages keeps one list per ink for the life of the program. TransportIcon then pairs two
 * neighbouring images of a list into a button icon.
 */
#include "player/ui/transport_images.h"

#include <QPainter>
#include <QPolygonF>

namespace tv {
namespace {

constexpr int kSide = 16;     // designed size in pixels
constexpr qreal kDetail = 2.; // drawn at twice the size, so large screens stay sharp

void Triangle(QPainter& p, qreal left, qreal right, bool pointsRight) {
    // The tip sits at half height, y 8, and the back edge runs from y 3 to 13, the same span as
    // Bar.
    const qreal tip = pointsRight ? right : left, back = pointsRight ? left : right;
    p.drawPolygon(QPolygonF({QPointF(back, 3), QPointF(tip, 8), QPointF(back, 13)}));
}

void Bar(QPainter& p, qreal left, qreal width = 2) {
    p.drawRect(QRectF(left, 3, width, 10));
}

void DrawGlyph(QPainter& p, int glyph) {
    switch (glyph) {
    case 0: // back to start
        Bar(p, 3);
        Triangle(p, 5, 13, false);
        break;
    case 1: // back one bar
        Triangle(p, 1, 8, false);
        Triangle(p, 8, 15, false);
        break;
    case 2: // play
        Triangle(p, 4, 13, true);
        break;
    case 3: // pause
        Bar(p, 4, 3);
        Bar(p, 9, 3);
        break;
    case 4: // forward one bar
        Triangle(p, 1, 8, true);
        Triangle(p, 8, 15, true);
        break;
    case 5: // to the next marker
        Triangle(p, 3, 11, true);
        Bar(p, 11);
        break;
    case 6: // add a marker: a flag on its pole
        p.drawRect(QRectF(4, 2, 1.5, 12));
        p.drawPolygon(QPolygonF({QPointF(5.5, 2), QPointF(13, 5), QPointF(5.5, 8)}));
        break;
    default: // the next song
        Triangle(p, 1, 7, true);
        Triangle(p, 7, 13, true);
        Bar(p, 13);
        break;
    }
}

QPixmap Image(int glyph, const QColor& colour) {
    QPixmap pm(int(kSide * kDetail), int(kSide * kDetail));
    // With the ratio set before the painter opens, the glyph code draws in 16 by 16 units on 32 by
    // 32 pixels.
    pm.setDevicePixelRatio(kDetail);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    DrawGlyph(p, glyph);
    return pm;
}

TransportImageList MakeList(bool white) {
    const QColor ink = white ? QColor(Qt::white) : QColor(Qt::black);
    const QColor greyed = white ? QColor(0x80, 0x80, 0x80) : QColor(0xA0, 0xA0, 0xA0);
    TransportImageList list;
    for (int glyph = 0; glyph < 8; ++glyph) {
        // Play is glyph 2, so its images land at 4 and 5.
        list[size_t(2 * glyph)] = Image(glyph, ink);
        list[size_t(2 * glyph + 1)] = Image(glyph, greyed);
    }
    return list;
}

} // namespace

const TransportImageList& TransportImages(bool white) {
    // Both lists are built on the first call, since a QPixmap needs a running QGuiApplication.
    static const TransportImageList black = MakeList(false), whiteList = MakeList(true);
    return white ? whiteList : black;
}

QIcon TransportIcon(const TransportImageList& images, int index) {
    // index must be even and at most 14, as index + 1 is read too.
    QIcon icon(images[size_t(index)]);
    icon.addPixmap(images[size_t(index + 1)], QIcon::Disabled);
    return icon;
}

} // namespace tv
