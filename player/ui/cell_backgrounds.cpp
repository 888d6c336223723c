/*
 * Keeps pictures of one brush at a time, one per pixel size. Of first rules out unsuitable
 * painters, starts afresh when the brush changes, and then finds the picture or paints it.
 */
#include "player/ui/cell_backgrounds.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

bool SpreadOverCell(const QBrush& brush) {
    const QGradient* g = brush.gradient();
    // ObjectMode coordinates are relative to the shape being filled, so cells of equal size look
    // alike wherever they lie.
    if (!g || g->coordinateMode() != QGradient::ObjectMode || !brush.transform().isIdentity())
        return false;
    const QGradientStops stops = g->stops();
    return std::all_of(stops.begin(), stops.end(),
                       [](const QGradientStop& s) { return s.second.alpha() == 255; });
}

} // namespace

const QImage* CellBackgrounds::Of(const QPainter& p, const QBrush& brush, QSize size) {
    const qreal ratio = p.device()->devicePixelRatio();
    if (ratio != std::floor(ratio) || !p.transform().isIdentity() || size.isEmpty()) return nullptr;
    if (!(brush == brush_)) {
        pictures_.clear();
        // A brush that cannot be kept is remembered too, so its stops are not examined again on
        // the next call.
        brush_ = brush;
        spread_ = SpreadOverCell(brush);
    }
    if (!spread_) return nullptr;
    const QSize pixels = size * int(ratio);
    auto it = std::find_if(pictures_.begin(), pictures_.end(),
                           [pixels](const QImage& i) { return i.size() == pixels; });
    if (it != pictures_.end()) return &*it;
    if (pictures_.size() >= kMaxPictures) pictures_.clear();
    QImage picture(pixels, QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    // The temporary painter ends with this statement, before the picture is copied into the
    // vector.
    QPainter(&picture).fillRect(QRect(QPoint(), size), brush_);
    pictures_.push_back(picture);
    return &pictures_.back();
}

} // namespace tv
