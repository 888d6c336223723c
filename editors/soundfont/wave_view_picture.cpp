/*
 * Works out the geometry of the wave view without drawing. PlanWavePicture clamps the view, sets
 * one scale for both axes and uses it for the grey regions, the trace, the loop lines and the
 * optional overlay. TraceColumns serves both the main trace and the overlay, and gets its column
 * extremes from the pyramid.
 */
#include "editors/soundfont/wave_view_picture.h"

#include <algorithm>
#include <cmath>

namespace tv {

namespace {

struct Scale {
    int64_t viewStart = 0;
    double xs = 0;
    double ys = 0;
    int y0 = 0;
    int Y(int v) const { return y0 - int(std::lround(v * ys)); }
};

// Step 6 of the painting over [from .. to]: one column per step samples, the maximum and then
// the minimum when they differ, at x(i + shift).
void TraceColumns(const WavePyramid& wave, int64_t from, int64_t to, int64_t step, int64_t shift,
                  const Scale& sc, std::vector<WavePoint>& out) {
    for (int64_t i = from; i <= to; i += step) {
        // The last column is cut at to, so samples beyond the traced range don't affect its
        // extremes.
        const WaveExtremes e = wave.Range(size_t(i), size_t(std::min(i + step - 1, to)));
        const int x = WaveX(i + shift, sc.viewStart, sc.xs);
        out.push_back({x, sc.Y(e.Max)});
        if (e.Min != e.Max) out.push_back({x, sc.Y(e.Min)});
    }
}

void PlanOverlay(const WavePictureInput& in, const Scale& sc, int64_t last, int64_t step,
                 WavePicture& pic) {
    const int16_t* v = in.Wave->Data();
    int64_t s = in.LoopStart;
    const bool fromLeftEdge = s < pic.ViewStart;
    if (fromLeftEdge) s = pic.ViewStart;
    // Shift that puts the loop end on the loop start. With view start 50 and loop 100..300 it is
    // -200, so samples 250..300 appear at positions 50..100, leading up to the start line.
    const int64_t d = std::min<int64_t>(s - in.LoopEnd, 0);
    if (s <= last) {
        // Indices a little left of the view may still round to x = 0.
        const int64_t slack = int64_t(std::ceil(0.5 / sc.xs)) + 1;
        // Starts slightly early because of rounding; the loop below then skips indices whose x is
        // still negative.
        int64_t first = std::max(s, pic.ViewStart - d - slack);
        while (first <= last && WaveX(first + d, sc.viewStart, sc.xs) < 0)
            ++first;
        const int64_t to = std::min(in.LoopEnd, last);
        if (fromLeftEdge) pic.OverlayTrace.push_back({0, sc.Y(v[pic.ViewStart])});
        if (first <= to) TraceColumns(*in.Wave, first, to, step, d, sc, pic.OverlayTrace);
    }
    // The mark is the loop start moved by the same shift: a loop of 100..120 gives position 80,
    // and no mark if that is left of the view.
    if (s + d >= pic.ViewStart) pic.OverlayMarkX = WaveX(s + d, sc.viewStart, sc.xs);
}

} // namespace

int WaveX(int64_t i, int64_t viewStart, double xs) {
    return int(std::lround(double(i - viewStart) * xs));
}

WavePicture PlanWavePicture(const WavePictureInput& in) {
    WavePicture pic;
    if (!in.Wave || in.Wave->Size() == 0 || in.Width <= 0 || in.Height <= 0) return pic;
    const int64_t last = int64_t(in.Wave->Size()) - 1;
    pic.ViewStart = in.ViewStart;
    pic.ViewStop = std::min(in.ViewStop, last);
    // A start at or past the clamped stop falls back to 0. If the two are still equal, as with a
    // one-sample wave, the return below avoids a division by zero in sc.xs.
    if (pic.ViewStart >= pic.ViewStop) pic.ViewStart = 0;
    if (pic.ViewStart == pic.ViewStop) return pic;
    pic.Draw = true;

    Scale sc;
    sc.viewStart = pic.ViewStart;
    // At height 660 and GainBar 99 this is 0.01 pixels per unit, so a value of 32767 lies 328
    // pixels above the middle.
    sc.ys = in.Height / 66000.0 * (100 - in.GainBar);
    sc.y0 = in.Height / 2;
    sc.xs = (in.Width - 1) / double(pic.ViewStop - pic.ViewStart);
    pic.Y0 = sc.y0;

    if (!in.OffsetsOnly) {
        pic.GreyLeft = std::max(WaveX(in.StartOffset, sc.viewStart, sc.xs), 0);
        const int right = WaveX(in.StopPosition, sc.viewStart, sc.xs);
        // Stays unset when the right region would begin at or before the end of the left one.
        if (right > pic.GreyLeft) pic.GreyRightFrom = right;
    }

    // 10000 samples in 400 pixels give 25 per column. The division rounds down, so neighbouring
    // columns may share an x; zoomed in, the step is 1 and each sample is its own column.
    const int64_t step = std::max<int64_t>((pic.ViewStop - pic.ViewStart) / in.Width, 1);
    pic.Trace.push_back({0, sc.Y(in.Wave->Data()[pic.ViewStart])});
    TraceColumns(*in.Wave, pic.ViewStart, pic.ViewStop, step, 0, sc, pic.Trace);

    if (in.ShowLoopStart && in.LoopStart > pic.ViewStart)
        pic.LoopStartX = WaveX(in.LoopStart, sc.viewStart, sc.xs);
    if (in.ShowLoopStop && pic.ViewStart <= in.LoopEnd && in.LoopEnd < pic.ViewStop)
        pic.LoopEndX = WaveX(in.LoopEnd, sc.viewStart, sc.xs);
    if (in.Overlay) PlanOverlay(in, sc, last, step, pic);
    return pic;
}

} // namespace tv
