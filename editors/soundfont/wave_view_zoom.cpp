/*
 * Keeps the visible sample range and the scroll bar values of a wave view in step. ResetWaveView
 * comes first for a new length, since it sets ScrollMax, from which WavePage derives the page at
 * the current level. The zoom buttons take the view from ScrollPos, while ZoomAtMouse and
 * CentreOnLoopStart move the view and copy its start back to ScrollPos.
 */
#include "editors/soundfont/wave_view_zoom.h"

#include <algorithm>
#include <cmath>

namespace tv {

int64_t WavePage(const WaveViewport& v) {
    return std::max<int64_t>(v.ScrollMax / std::max(v.Level, 1), 1);
}

int64_t WaveLargeChange(int64_t page) {
    if (page < 17) return 1;
    // The last page below 0x80000 already gives 0x7FFF, so the fixed value continues without a
    // jump.
    if (page < 0x80000) return page / 16;
    return 0x7FFF;
}

void ResetWaveView(WaveViewport& v, int64_t workingLength) {
    v.Level = 1;
    v.ScrollMax = std::max<int64_t>(workingLength - 1, 1);
    v.ScrollPos = 0;
    v.ViewStart = 0;
    v.ViewStop = v.ScrollMax;
    v.ScrollPage = v.ScrollMax;
    v.LargeChange = WaveLargeChange(v.ScrollMax);
}

void ZoomOneToOne(WaveViewport& v, int64_t thumb) {
    v.Level = 1;
    v.ScrollPage = std::max(v.ScrollMax, thumb);
    v.ViewStart = v.ScrollPos;
    v.ViewStop = v.ScrollPos + v.ScrollMax;
    // A ScrollPos above 0 pushes the stop past ScrollMax, so the view goes back to the whole wave.
    if (v.ViewStop > v.ScrollMax) {
        v.ViewStop = v.ScrollMax;
        v.ViewStart = 0;
    }
    v.LargeChange = WaveLargeChange(v.ScrollMax);
}

void ApplyWaveZoom(WaveViewport& v, int64_t thumb) {
    const int64_t page = WavePage(v);
    // The thumb minimum enlarges only the scroll bar's page; the view below uses the real page.
    v.ScrollPage = std::max(page, thumb);
    v.ViewStart = v.ScrollPos;
    v.ViewStop = v.ViewStart + page;
    // Near the end the page slides back whole: ScrollMax 1000, page 250 and position 900 give
    // 750..1000.
    if (v.ViewStop > v.ScrollMax) {
        v.ViewStop = v.ScrollMax;
        v.ViewStart = std::max<int64_t>(v.ScrollMax - page, 0);
    }
    v.LargeChange = WaveLargeChange(page);
}

void ZoomIn(WaveViewport& v, int64_t thumb) {
    // Starting from 1 the level doubles up to 1024, which no longer passes this test.
    if (v.Level <= 1000) v.Level *= 2;
    ApplyWaveZoom(v, thumb);
}

void ZoomOut(WaveViewport& v, int64_t thumb) {
    if (v.Level > 1) v.Level /= 2;
    ApplyWaveZoom(v, thumb);
}

void ClampViewToLength(WaveViewport& v, int64_t workingLength) {
    if (v.ViewStop < workingLength) return;
    v.ViewStop = workingLength - 1;
    v.ViewStart = std::max<int64_t>(v.ViewStop - WavePage(v), 0);
}

void ZoomAtMouse(WaveViewport& v, int mouseX, int width, double pixel, int64_t workingLength) {
    const int64_t span = v.ViewStop - v.ViewStart;
    // The guard keeps both divisors above zero. With a view of 0..1000, width 501 and pixel 1, a
    // mouse x of 250 moves the start by 500.
    if (span > 0 && width - pixel > 0)
        v.ViewStart += std::llround(mouseX / ((width - pixel) / double(span)));
    v.ViewStart = std::max<int64_t>(v.ViewStart, 0);
    v.ViewStop = v.ViewStart + WavePage(v);
    v.ScrollPos = v.ViewStart;
    ClampViewToLength(v, workingLength);
}

void ScrollWaveTo(WaveViewport& v, int64_t pos, int64_t workingLength) {
    v.ScrollPos = pos;
    v.ViewStart = pos;
    v.ViewStop = v.ViewStart + WavePage(v);
    ClampViewToLength(v, workingLength);
}

void CentreOnLoopStart(WaveViewport& v, int64_t loopStart, int64_t workingLength) {
    const int64_t page = WavePage(v);
    // Half a page goes before the loop start: start 600 and page 200 show 500..700.
    v.ViewStart = std::max<int64_t>(loopStart - page / 2, 0);
    v.ViewStop = v.ViewStart + page;
    v.ScrollPos = v.ViewStart;
    ClampViewToLength(v, workingLength);
}

} // namespace tv
