/*
 * Draws a modulator curve as a white framed box with grey axes and a blue line, and keeps small
 * square pictures of it for reuse. Live painting and stored pictures share one drawing routine.
 */
#include "editors/soundfont/ui/modulator_curve_picture.h"

#include "editors/soundfont/modulator_curves.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <map>

namespace tv {

void DrawCurveArea(QPainter& painter, int code, int w, int h, int m) {
    const CurvePicturePath path = CurvePath(code, w, h, m);
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter.setBrush(Qt::white);
    // A one pixel pen makes the outline one pixel larger than the given size, so the subtraction
    // keeps the right and bottom edges inside the area.
    painter.drawRect(0, 0, w - 1, h - 1);
    painter.setPen(QPen(Qt::darkGray, 1));
    for (const CurveLine& axis : path.Axes)
        painter.drawLine(axis.From.X, axis.From.Y, axis.To.X, axis.To.Y);
    QPainterPath curve;
    curve.moveTo(path.Curve.front().X, path.Curve.front().Y);
    for (size_t i = 1; i < path.Curve.size(); ++i)
        curve.lineTo(path.Curve[i].X, path.Curve[i].Y);
    painter.setPen(QPen(Qt::blue, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(curve);
}

const QPixmap& CurvePicture(int code, int size) {
    // Kept to the end of the run: pixmaps must not outlive the application object.
    static auto* pictures = new std::map<int, std::array<QPixmap, kCurveCount>>;
    // Map entries do not move when other sizes are added, so references handed out earlier stay
    // valid.
    std::array<QPixmap, kCurveCount>& set = (*pictures)[size];
    QPixmap& picture = set[size_t(code >= 0 && code < kCurveCount ? code : 0)];
    if (picture.isNull()) {
        picture = QPixmap(size, size);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        // The margin is an eighth of the size but at least 2: size 16 gives 2, size 32 gives 4.
        DrawCurveArea(painter, code, size, size, std::max(2, size / 8));
    }
    return picture;
}

} // namespace tv
