/*
 * Draws cell texts by copying kept images that already include the background. The two Draw
 * overloads decide whether the background and scale can be reproduced, and pass DrawKept a
 * function that makes the background of the text's box. DrawKept looks the image up by key,
 * renders it if missing, and copies it to the painter. Of the font, the key holds just the bold
 * flag, so Clear must be called when the family or size changes.
 */
#include "player/ui/cell_text_images.h"

#include <QPainter>
#include <QStaticText>

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

// The painter's pixel ratio when images can be copied 1:1 onto its surface, else 0.
int WholeRatio(const QPainter& p) {
    const qreal ratio = p.device()->devicePixelRatio();
    return ratio == std::floor(ratio) && p.transform().isIdentity() ? int(ratio) : 0;
}

// The bytes of the painter's whole surface: one repaint's texts always fit in the images kept.
qsizetype SurfaceBytes(const QPainter& p) {
    const QPaintDevice& d = *p.device();
    return qsizetype(d.width()) * d.height() * d.devicePixelRatio() * d.devicePixelRatio() * 4;
}

} // namespace

size_t qHash(const CellTextImages::Key& key, size_t seed) {
    return qHashMulti(seed, key.Text, key.Bold, key.Pen, key.Background, key.Offset, key.Height,
                      key.Left, key.Top, key.Width, key.Ratio);
}

bool CellTextImages::Draw(QPainter& p, const QRect& cell, QPoint at, const QStaticText& text,
                          int width, const QBrush& background) {
    // A gradient is not kept: its steps fall on other pixels in a box than in the whole cell.
    if (background.style() != Qt::SolidPattern || !background.color().isValid() ||
        background.color().alpha() != 255)
        return false;
    const QRgb colour = background.color().rgb();
    const int ratio = WholeRatio(p);
    if (ratio == 0) return false;
    return DrawKept(p, cell, at, text, width, ratio, colour, false, [colour](QRect box, int ratio) {
        QImage image(box.size() * ratio, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    });
}

bool CellTextImages::Draw(QPainter& p, const QRect& cell, QPoint at, const QStaticText& text,
                          int width, const QImage& picture) {
    const int ratio = WholeRatio(p);
    if (ratio == 0 || picture.size() != cell.size() * ratio ||
        picture.format() != QImage::Format_RGB32)
        return false;
    return DrawKept(p, cell, at, text, width, ratio, picture.cacheKey(), true,
                    [&picture, &cell](QRect box, int ratio) {
                        // Cell coordinates become picture pixels: a box starting 2 to the right of
                        // the cell's left edge at ratio 2 is copied from pixel 4.
                        return picture.copy(
                            QRect((box.topLeft() - cell.topLeft()) * ratio, box.size() * ratio));
                    });
}

template <typename BoxBackground>
bool CellTextImages::DrawKept(QPainter& p, const QRect& cell, QPoint at, const QStaticText& text,
                              int width, int ratio, qint64 background, bool offsetMatters,
                              BoxBackground boxBackground) {
    // The text's box with room for glyphs that reach past their advance, within the cell.
    const int room = 3;
    // Clipping can cut the left room: with the cell at x = 10, the text at 12 and width 30, the
    // box would start at 9 but starts at 10 and is 35 wide.
    const QRect box = QRect(at.x() - room, cell.top(), width + 2 * room, cell.height()) & cell;
    // Positions are relative to the box or cell, so the same text in another row shares one image.
    // Over a solid colour the offset is 0, as the box looks the same anywhere in the cell.
    const Key key{text.text(),
                  p.font().bold(),
                  p.pen().color().rgba(),
                  background,
                  offsetMatters ? box.left() - cell.left() : 0,
                  cell.height(),
                  at.x() - box.left(),
                  at.y() - box.top(),
                  box.width(),
                  ratio};
    auto it = images_.constFind(key);
    if (it == images_.constEnd()) {
        QImage image = boxBackground(box, ratio);
        // Must come before the painter is opened, so that it draws in logical coordinates.
        image.setDevicePixelRatio(ratio);
        QPainter ip(&image);
        ip.setRenderHints(p.renderHints());
        ip.setFont(p.font());
        ip.setPen(p.pen());
        ip.drawStaticText(at - box.topLeft(), text);
        ip.end();
        // Past the limit everything is dropped at once. This has to happen before the new image is
        // counted and inserted, or it would be lost and the iterator used below would be invalid.
        // The limit is 32 MiB or the surface's size if larger: 2560 by 1440 at ratio 2 allows
        // 58,982,400 bytes.
        if (bytes_ + image.sizeInBytes() > std::max(kMaxBytes, SurfaceBytes(p))) Clear();
        bytes_ += image.sizeInBytes();
        it = images_.insert(key, image);
    }
    p.drawImage(box.topLeft(), *it);
    return true;
}

void CellTextImages::Clear() {
    images_.clear();
    bytes_ = 0;
}

} // namespace tv
