// The multi-track copy window's horizontal zoom: pixels per quarter note from the zoom list,
// and what a zoom change does to the play mark, the scroll range and the scroll position.
#pragma once
#include <cstdint>

namespace tv {

// The "Horizontal zoom" list and its first choice (16).
inline constexpr int kCopyZoomValues[] = {1, 2, 4, 8, 16, 24, 32, 48, 64, 80, 96, 128};
inline constexpr int kCopyStartZoom = 4;

// Pixels per quarter note of a zoom value at the screen scale.
int CopyQuarterWidth(int zoom, double scale);
// The horizontal range in pixels: the song plus one bar of four quarters.
int32_t CopyRange(int32_t fullStopWhen, int32_t ppqn, double tickWidth);

struct CopyZoomView {
    int QuarterWidth = 16;
    double TickWidth = 0;
    int32_t PlayPosX = 0;
    int32_t Range = 0;
    int32_t ScrollPos = 0;
};

// The view after the zoom went to newQuarterWidth: the play mark scaled, the tick width and
// range renewed, the scroll position at the same fraction of the range.
CopyZoomView ZoomCopyView(const CopyZoomView& old, int newQuarterWidth, int32_t ppqn,
                          int32_t fullStopWhen);

} // namespace tv
