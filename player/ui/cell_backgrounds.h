// The track grid's selection brush painted once per cell size and pixel ratio: the brush is
// spread over each cell, so all cells of one size show the same picture, which they copy instead
// of filling the gradient anew on every repaint.
#pragma once
#include <QBrush>
#include <QImage>

#include <vector>

class QPainter;

namespace tv {

class CellBackgrounds {
public:
    // The picture of `brush` over a cell of `size` for the painter's surface; null when the
    // picture would depend on where the cell lies or what lies under it: only opaque gradients
    // spread over their cell are kept, on an unscaled painter at a whole pixel ratio. The picture
    // stays valid until the next call.
    const QImage* Of(const QPainter& p, const QBrush& brush, QSize size);

private:
    static constexpr size_t kMaxPictures = 64; // cell sizes seen since the brush last changed
    QBrush brush_;                             // the brush the pictures show
    bool spread_ = false;                      // brush_ is kept
    std::vector<QImage> pictures_;
};

} // namespace tv
