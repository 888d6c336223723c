// The wave view's zoom and scrolling arithmetic: the level (1..1024), the page of samples it
// shows, the scroll bar's page and large change, zoom at the mouse and the loop-overlay centring.
#pragma once
#include <cstdint>

namespace tv {

// The part of the wave that is shown and the scroll bar that moves it.
struct WaveViewport {
    int Level = 1;         // 1, 2, 4 ... 1024 ("1:1" ... "1:1024")
    int64_t ViewStart = 0; // first index shown
    int64_t ViewStop = 0;  // last index shown
    int64_t ScrollMax = 1; // working length − 1, at least 1
    int64_t ScrollPos = 0;
    int64_t ScrollPage = 1; // thumb size, at least the style's slider minimum
    int64_t LargeChange = 1;
};

constexpr int kWaveZoomTop = 1024;

// Samples per page: Max div level, at least 1.
int64_t WavePage(const WaveViewport& v);
// The scroll bar's large change for a page (or Max at 1:1).
int64_t WaveLargeChange(int64_t page);
// Resets the view to the whole sample of the given working length at level 1.
void ResetWaveView(WaveViewport& v, int64_t workingLength);
// "1:1": the whole sample from the scroll position.
void ZoomOneToOne(WaveViewport& v, int64_t thumb);
// Recomputes the view at the current level from the scroll position.
void ApplyWaveZoom(WaveViewport& v, int64_t thumb);
void ZoomIn(WaveViewport& v, int64_t thumb);
void ZoomOut(WaveViewport& v, int64_t thumb);
// After the view moved: ViewStop reaching the working length becomes length − 1 and the start
// follows one page before it.
void ClampViewToLength(WaveViewport& v, int64_t workingLength);
// Moves the view right by the samples under the mouse x; pixel is one DPI-scaled pixel.
void ZoomAtMouse(WaveViewport& v, int mouseX, int width, double pixel, int64_t workingLength);
// The scroll bar moved to pos.
void ScrollWaveTo(WaveViewport& v, int64_t pos, int64_t workingLength);
// Centres the view on the loop start (the "Loop overlay" view).
void CentreOnLoopStart(WaveViewport& v, int64_t loopStart, int64_t workingLength);

} // namespace tv
