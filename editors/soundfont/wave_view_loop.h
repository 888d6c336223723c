// Loop points of the wave view: the sample under the mouse, the drag rules of the start and end
// lines and the loop spin buttons.
#pragma once
#include <cstdint>

namespace tv {

struct WaveLoop {
    int64_t Start = 0;
    int64_t End = 0;
};

// The sample index under x in a view of the given width; pixel is one DPI-scaled pixel.
int64_t MouseToSample(int x, int width, double pixel, int64_t viewStart, int64_t viewStop);
// Moves the start (left button) or the end (right button) to sample s of a working length.
void MouseToLoopPoint(WaveLoop& loop, bool start, int64_t s, int64_t workingLength);

enum class LoopSpin { StartDown, StartUp, EndDown, EndUp, Remove };
// One press of a loop spin button or "Remove loop"; false when it needs a length and has none.
bool SpinLoop(WaveLoop& loop, LoopSpin spin, int64_t workingLength);

} // namespace tv
