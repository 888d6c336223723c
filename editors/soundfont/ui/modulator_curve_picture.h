// Pictures of the 16 modulator source curves, drawn from the curve paths: the curve picker's
// areas, the modulator list lines and the curve buttons.
#pragma once
#include <QPixmap>

class QPainter;

namespace tv {

// Frame, axes and curve of a code in a w x h area at the painter's origin, margin m.
void DrawCurveArea(QPainter& painter, int code, int w, int h, int m);
// A small picture for list lines and buttons, drawn once per code and size and then shared (a
// code outside 0..15 gets code 0's picture).
const QPixmap& CurvePicture(int code, int size);

} // namespace tv
