// The piano roll's zoom and scroll rules: the horizontal zoom bar and its presets, the key
// height steps and "Fit", the wheel step, and the overview as a navigator (its cursor zones,
// the region dragged to scroll and its handle dragged to zoom). Pure arithmetic; the roll
// window applies the results.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace tv {

inline constexpr int kMinKeyHeight = 4, kMaxStepKeyHeight = 16, kMaxKeyHeight = 255;

// The zoom combo's text: a whole number, or 8 when it is none.
int ZoomFromText(const std::string& text);
// The zoom buttons: +1 up to the bar's maximum; -1 only from 3 on. Nothing when refused.
std::optional<int> ZoomInStep(int bar);
std::optional<int> ZoomOutStep(int bar);

// A new horizontal range keeps the view's relative place: round(newRange x position / oldRange).
int KeepRelativePosition(int oldPosition, int oldRange, int newRange);

// Overview pixels per roll pixel: overview width over the song and four more quarters, at
// quartWidth roll pixels per quarter; nothing while the song's length or resolution is unknown
// (the length is the last note's end when the song's end is 0).
std::optional<double> OverviewPerRollPixel(int overviewWidth, int32_t fullStopWhen,
                                           int32_t lastNoteEnd, int ppqn, int quartWidth);

// The vertical zoom's arrows: down by one unless at 4, up by one unless at 16 (a height above
// 16 keeps rising), never above 255.
int StepKeyHeight(int keyHeight, bool up);
// "Fit": the 120 rows in the scroll box's height, at least 4.
int FitKeyHeight(int boxHeight);

// The wheel's vertical step of one key height; nothing at the top or bottom.
std::optional<int> WheelScroll(int position, int range, int keyHeight, bool down);

// Where the mouse is over the overview: on the region's zoom handle, on its body, elsewhere.
enum class OverviewZone { Elsewhere, Body, Handle };
struct OverviewRegion {
    int Left = 0, Width = 0;
};
// handleReach: how far from the right edge (s10) and from the middle (s4) the handle reaches.
OverviewZone OverviewZoneAt(int x, int y, OverviewRegion region, int height, int handleReachX,
                            int handleReachY);

// Dragging the body by dx: the new left and the roll's horizontal position (round(left / f));
// nothing when the left turns negative or the right end passes the roll's range.
struct OverviewBodyMove {
    int Left = 0;
    int Position = 0;
};
std::optional<OverviewBodyMove> DragOverviewBody(OverviewRegion region, int dx, double f,
                                                 int horzRange);

// Dragging the handle by dx: the zoom bar position of the new region width, taken within
// 1..128; nothing for a width of 0 or one reaching the overview's right edge.
struct OverviewHandleMove {
    int Width = 0;
    int QuartWidth = 0;
};
std::optional<OverviewHandleMove> DragOverviewHandle(OverviewRegion region, int dx,
                                                     int overviewWidth, int32_t fullStopWhen,
                                                     int ppqn, int clientWidth);
// The handle's QuartWidth candidate for a region width; accepted only within 1..128.
int HandleQuartWidth(int regionWidth, int overviewWidth, int32_t fullStopWhen, int ppqn,
                     int clientWidth);

} // namespace tv
