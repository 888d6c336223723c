// The keyboard's pictures, drawn by our code: the 128-key picture (963 x 50 times the screen
// scale) with its octave labels, and the pressed-key looks (six white, one black).
#pragma once
#include <QImage>

namespace tv {

// The keys without labels.
QImage KeyboardPicture(double scale);
// Writes the octave labels into the picture: 0..9 less 2 when middle C is C3, then the last,
// partial octave's "8" (C3) or "Ø".
void WriteOctaveLabels(QImage& picture, bool middleC3, double scale);
// A pressed-key look (sf::PressedKeyPlace's picture number) at its size for the scale.
const QImage& PressedKeyLook(int picture, double scale);

} // namespace tv
