// The reverb and equalizer slots of a render (slot 0 the main output, 1..64 the channels):
// set up at the render start for its rate and block size, reset at its end.
#pragma once
#include <cstdint>

namespace tv::engine {

// Every equalizer gets fresh filters for the rate and block size; every comb reverb its
// block size, rate and stored settings, muted; every plate reverb, made now or later, its
// rate and block size.
void PrepareOutputEffects(int sampleRate, uint16_t blockFrames);
// The end of a render: the equalizers' filters are dropped and the comb reverbs muted.
void ResetOutputEffects();

} // namespace tv::engine
