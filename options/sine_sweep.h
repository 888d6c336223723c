// The rising test tone of the ports page: a sine whose period shrinks a little every frame
// (about 292 Hz at the start at 44100 Hz), the same on both channels, continuing across buffers.
#pragma once
#include <cstdint>

namespace tv {

class SineSweep {
public:
    // Writes frames × 2 samples (left, right).
    void Fill(int16_t* out, uint32_t frames);

private:
    double phase_ = 0;
    double period_ = 24;
};

} // namespace tv
