/*
 * Maps between points on the keyboard strip and keys. StripKeyAt scales a point to the picture's
 * height and rounds to a key, while PressedKeyAt goes the other way, from a key to the place and
 * shape of its pressed picture.
 */
#include "editors/midi/keyboard_strip_keys.h"

#include "core/names.h"

#include <algorithm>
#include <cmath>

namespace tv {

int StripKeyAt(int x, int y, int keyHeight) {
    if (keyHeight <= 0) return -1;
    const int y10 = y * 10 / keyHeight;
    if (y10 > kStripPictureHeight) return -1;
    // Rounding to the even neighbour: the topmost pixel (119.5) names key 120.
    if (x < kStripBlackWidth) return std::max(int(std::nearbyint((1195 - y10) / 10.0)), 0);
    // White keys ignore the semitone rows: the rounding finds the white key's count from the
    // bottom, and GetWhiteKey turns it into a key number. A y10 of 100 gives 63.67, so white key
    // 64.
    const int w = std::max(int(std::nearbyint((1191.4285714285714 - y10) / 17.142857142857143)), 0);
    return GetWhiteKey(w);
}

PressedKeyPlace PressedKeyAt(int key) {
    // Per semitone: black, shape, offset from the row top (white keys lose 2 more).
    struct Entry {
        bool black;
        int shape, offset;
    };
    static constexpr Entry kTable[12] = {{false, 3, -5}, {true, 0, 3},   {false, 0, -2},
                                         {true, 0, 0},   {false, 2, 1},  {false, 3, -6},
                                         {true, 0, 0},   {false, 0, -4}, {true, 0, 0},
                                         {false, 1, -1}, {true, 0, 0},   {false, 2, 2}};
    // The top of the key's 10 pixel row. Key 60 has 590; its entry takes off 5 and the white-key
    // shift 2, giving 583.
    const int a = 1190 - 10 * key;
    const Entry& e = kTable[((key % 12) + 12) % 12];
    return {e.black, e.shape, a + e.offset - (e.black ? 0 : 2)};
}

PressedKeyGaps PressedKeyShape(int shape) {
    switch (shape) {
    case 0:
        return {4, 14};
    case 1:
        return {3, 13};
    case 2:
        return {0, 11};
    default:
        return {7, kPressedWhiteHeight};
    }
}

} // namespace tv
