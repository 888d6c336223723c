/*
 * Converts between song positions and roll pixels with pure functions that share no changing
 * state. Rows run downwards from the highest key, so a higher note has a smaller y. Zero
 * resolutions, scales and key heights are caught before they divide.
 */
#include "editors/midi/piano_roll_coords.h"

#include "platform/format.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tv {
namespace {

int Round(double v) {
    return int(std::nearbyint(v));
}

} // namespace

// Truncates where the mouse form rounds: at 50 pixels per quarter and 96 ticks, tick 1 paints at 0
// while TickToMouseX gives 1.
int TickToPaintX(int64_t tick, int quartWidth, int ppqn) {
    return ppqn > 0 ? int(tick * quartWidth / ppqn) : 0;
}

float PixelsPerTick(int quartWidth, int ppqn) {
    return ppqn > 0 ? float(quartWidth) / float(ppqn) : 0.0f;
}

int TickToMouseX(int64_t tick, float ppt) {
    return Round(double(float(tick) * ppt));
}

int MouseXToTick(int x, float ppt) {
    return ppt > 0 ? Round(double(float(x) / ppt)) : 0;
}

int RowTop(int note, int keyHeight) {
    return keyHeight * (kRollRows - 1 - note);
}

int RowCentre(int note, int keyHeight) {
    return keyHeight * kRollRows - keyHeight * note - keyHeight / 2;
}

int KeyAtY(int y, int keyHeight) {
    if (keyHeight <= 0) return -1;
    // Inverts RowCentre: with height 10, RowCentre(60) is 595, and y 591 gives 60.4, hence key 60.
    return Round(double(keyHeight * kRollRows - keyHeight / 2 - y) / keyHeight);
}

std::optional<int> HorzScrollRange(int quartWidth, int ppqn, int32_t fullStopWhen) {
    if (ppqn <= 0) return std::nullopt;
    const double ticks = double(fullStopWhen) + 4.0 * ppqn;
    const double width = double(float(quartWidth) / float(ppqn)) * ticks;
    // The clamp precedes the conversion because a double beyond the range of int cannot be
    // converted.
    return std::max(500, int(std::clamp(std::nearbyint(width), 0.0, 2.0e9)));
}

int VertScrollRange(int keyHeight) {
    return keyHeight * kRollRows;
}

int KeyHeightFromZoom(int verticalZoom, float scale) {
    // Zoom 8 at scale 1.5 gives 12 × 1.5 = 18, which ZoomFromKeyHeight turns back into 8.
    const int unscaled = std::max(verticalZoom + 4, 4);
    return std::clamp(Round(double(unscaled) * scale), 4, 255);
}

int ZoomFromKeyHeight(int keyHeight, float scale) {
    return Round(double(keyHeight) / (scale > 0 ? scale : 1.0f)) - 4;
}

int GridDivision(int position) {
    static constexpr std::array<int, 8> divisions = {1, 2, 3, 4, 6, 8, 12, 16};
    return divisions[size_t(std::clamp(position, 1, 8) - 1)];
}

std::string GridHint(int division, int ppqn) {
    return Format("1/%d", 4 * division) + Format(" (%d)", division > 0 ? ppqn / division : 0);
}

int RestoreScrollPosition(int saved, int range, int fallback) {
    return std::clamp(saved < 0 ? fallback : saved, 0, std::max(range, 0));
}

} // namespace tv
