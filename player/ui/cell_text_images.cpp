#include "player/ui/cell_text_images.h"

#include <QPainter>
#include <QStaticText>

#include <cmath>

namespace tv {

size_t qHash(const CellTextImages::Key& key, size_t seed) {
    return qHashMulti(seed, key.Text, key.Bold, key.Pen, key.Background, key.Height, key.Left,
                      key.Top, key.Width, key.Ratio);
}

bool CellTextImages::Draw(QPainter& p, const QRect& cell, QPoint at, const QStaticText& text,
                          int width, const QBrush& background) {
    const qreal ratio = p.device()->devicePixelRatio();
    if (ratio != std::floor(ratio) || !p.transform().isIdentity()) return false;
    // A gradient is not kept: its steps fall on other pixels in a box than in the whole cell.
    if (background.style() != Qt::SolidPattern || !background.color().isValid() ||
        background.color().alpha() != 255)
        return false;
    // The text's box with room for glyphs that reach past their advance, within the cell.
    const int room = 3;
    const QRect box = QRect(at.x() - room, cell.top(), width + 2 * room, cell.height()) & cell;
    const Key key{
        text.text(),   p.font().bold(),     p.pen().color().rgba(), background.color().rgb(),
        cell.height(), at.x() - box.left(), at.y() - box.top(),     box.width(),
        int(ratio)};
    auto it = images_.constFind(key);
    if (it == images_.constEnd()) {
        QImage image(box.size() * int(ratio), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        QPainter ip(&image);
        ip.setRenderHints(p.renderHints());
        ip.fillRect(QRect(QPoint(), box.size()), background);
        ip.setFont(p.font());
        ip.setPen(p.pen());
        ip.drawStaticText(at - box.topLeft(), text);
        ip.end();
        if (bytes_ + image.sizeInBytes() > kMaxBytes) Clear();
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
