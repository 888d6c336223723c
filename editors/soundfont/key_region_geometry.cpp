/*
 * Maps between key numbers and positions in the keyboard picture, counting white keys of equal
 * width and centring black keys on their boundaries.
 */
#include "editors/soundfont/key_region_geometry.h"

#include "core/names.h"

#include <algorithm>
#include <cmath>

namespace tv {

bool IsRegionBlackKey(int key) {
    return NoteName(key).size() > 1;
}

int WhiteKeysBelow(int key) {
    static constexpr int kWhiteBefore[12] = {0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6};
    // Seven white keys per octave plus those inside it: key 61 gives 5 * 7 + 1 = 36. The key must
    // not be negative.
    return key / 12 * 7 + kWhiteBefore[key % 12];
}

KeyRegionGeometry::KeyRegionGeometry(int width, int height, int labelHeight)
    : w_(double(width) / kRegionWhiteKeys), height_(height),
      keyBottom_(std::max(1, height - labelHeight)) {}

double KeyRegionGeometry::KeyX(int key) const {
    return IsRegionBlackKey(key) ? BlackCentre(key) : WhiteLeft(key) + w_ / 2;
}

int KeyRegionGeometry::KeyAt(int x, int y) const {
    if (y < height_ / 2) {
        // Black keys are tested first because they overlap the white keys' spans.
        for (int key = 1; key < 128; ++key)
            if (IsRegionBlackKey(key) && std::abs(x - BlackCentre(key)) <= w_ / 2 - 2) return key;
    }
    const int white = std::clamp(int(std::floor(x / w_)), 0, kRegionWhiteKeys - 1);
    return GetWhiteKey(white);
}

} // namespace tv
