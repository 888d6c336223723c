/*
 * Turns mouse positions into sample indices and edits loop points by dragging or by single steps.
 * MouseToSample supplies the index that MouseToLoopPoint can take, and both editing functions
 * change the caller's WaveLoop in place.
 */
#include "editors/soundfont/wave_view_loop.h"

#include <cmath>

namespace tv {

int64_t MouseToSample(int x, int width, double pixel, int64_t viewStart, int64_t viewStop) {
    // Pixels per sample, so viewStop must be above viewStart. With width 801, pixel 1 and a view
    // of 0..1600 it is 0.5, and x = 100 gives sample 200.
    const double perSample = (width - pixel) / double(viewStop - viewStart);
    return std::llround(x / perSample) + viewStart;
}

void MouseToLoopPoint(WaveLoop& loop, bool start, int64_t s, int64_t workingLength) {
    if (workingLength <= 0) return;
    if (start) {
        if (s > 0 && s < workingLength - 1) loop.Start = s;
        // A start dragged too close pushes the end along: start 100 with end 105 makes the end
        // 110.
        if (loop.End < loop.Start + 10) loop.End = loop.Start + 10;
    } else if (s > loop.Start + 10 && s < workingLength - 10) {
        loop.End = s;
    }
}

bool SpinLoop(WaveLoop& loop, LoopSpin spin, int64_t workingLength) {
    if (spin == LoopSpin::Remove) {
        loop = {};
        return true;
    }
    if (workingLength <= 0) return false;
    switch (spin) {
    case LoopSpin::StartDown:
        // Stepping down from 0 jumps to 100 samples before the end, or stays at 0 for an end of
        // 100 or less.
        if (loop.Start - 1 < 0)
            loop.Start = loop.End > 100 ? loop.End - 100 : 0;
        else
            --loop.Start;
        break;
    case LoopSpin::StartUp:
        if (loop.Start < loop.End) ++loop.Start;
        break;
    case LoopSpin::EndDown:
        if (loop.End > 0) --loop.End;
        // An end stepped down onto the start wraps to the last sample: start 20, end 21 and length
        // 1000 give end 999.
        if (loop.Start >= loop.End) loop.End = workingLength - 1;
        break;
    case LoopSpin::EndUp:
        if (loop.End < workingLength - 1) ++loop.End;
        break;
    case LoopSpin::Remove:
        break;
    }
    return true;
}

} // namespace tv
