// The chord holder's snapping and length rules, in the roll's visible coordinates: x and y are
// pixels from the visible area's left and top, horz and vert the scroll positions.
#pragma once
#include <cstdint>

namespace tv {

// The holder is this many design pixels wider than its bars.
constexpr int kChordHolderExtra = 10;

// The press x snapped back to the grid line at or below its tick (tick 0 stays 0).
int SnapChordX(int x, int horz, float ppt, int32_t grid);

// y moved to the nearest key-row boundary; the boundary row stays within 1..120, so that the
// row above it is one of the 120 key rows.
int SnapChordY(int y, int vert, int keyHeight);

// The key of the holder's bottom row.
int ChordRootKey(int holderTop, int holderHeight, int vert, int keyHeight);

// The holder's width after its handle was dragged to width d: the length in ticks snapped up
// to whole grid steps (or its end tick, with snapEnd) when snapping, never below one step.
int ChordHandleWidth(int d, float ppt, int32_t startTick, int32_t grid, bool snap, bool snapEnd,
                     int extra);

} // namespace tv
