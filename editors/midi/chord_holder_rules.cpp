/*
 * Converts pixels to ticks or key rows, snaps there and converts back; a scale, grid or key height
 * that is not positive skips the work.
 */
#include "editors/midi/chord_holder_rules.h"

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

int Round(double v) {
    return int(std::nearbyint(v));
}

// The smallest multiple of grid that is at least value and at least one step.
double SnapUp(double value, int32_t grid) {
    return std::max(std::ceil(value / grid), 1.0) * grid;
}

} // namespace

int SnapChordX(int x, int horz, float ppt, int32_t grid) {
    if (ppt <= 0 || grid <= 0) return x;
    int32_t t = Round((x + horz) / double(ppt));
    // At 0.5 pixels per tick and grid 24, x + horz = 50 is tick 100, snapped to 96, which is pixel
    // 48.
    t = t > 0 ? t - t % grid : 0;
    return Round(t * double(ppt)) - horz;
}

int SnapChordY(int y, int vert, int keyHeight) {
    if (keyHeight <= 0) return y;
    const int row = std::clamp(Round((y + vert) / double(keyHeight)), 1, 120);
    return row * keyHeight - vert;
}

int ChordRootKey(int holderTop, int holderHeight, int vert, int keyHeight) {
    if (keyHeight <= 0) return 0;
    return 120 - (holderTop + vert) / keyHeight - holderHeight / keyHeight;
}

int ChordHandleWidth(int d, float ppt, int32_t startTick, int32_t grid, bool snap, bool snapEnd,
                     int extra) {
    if (ppt <= 0 || grid <= 0) return d;
    float l = float(d - extra) / ppt;
    if (snap) {
        l = snapEnd ? float(SnapUp(double(startTick) + l, grid) - startTick)
                    : float(SnapUp(l, grid));
        d = Round(double(l) * ppt) + extra;
    }
    // Tested after snapping, since an end snapped from an off-grid start can leave less than a
    // step: start 20, length 2 and grid 24 give 4.
    if (l < grid) d = Round(grid * double(ppt)) + extra;
    return d;
}

} // namespace tv
