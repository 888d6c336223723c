#include "editors/midi/ui/range_mark_pictures.h"

#include <QPainter>
#include <QPolygon>

namespace tv {

QPixmap RangeMarkPicture(bool start) {
    QPixmap picture(kRangeMarkSize, kRangeMarkSize);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    const QColor fill = start ? QColor(0x10, 0xA0, 0x10) : QColor(0xD0, 0x10, 0x10);
    p.setPen(fill.darker(160));
    p.setBrush(fill);
    // A pennant on a staff at the middle column: the start's flies right, the stop's left.
    const int mid = kRangeMarkSize / 2;
    const int tip = start ? kRangeMarkSize - 1 : 0;
    p.drawPolygon(QPolygon({QPoint(mid, 0), QPoint(tip, 3), QPoint(mid, 6)}));
    p.drawLine(mid, 0, mid, kRangeMarkSize - 1);
    return picture;
}

} // namespace tv
