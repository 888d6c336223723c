// What the wave view is given of the loaded sample: its data as spans (owned by the editor and
// kept alive while shown), loop points, the split's offsets, and what the player needs.
#pragma once
#include "editors/soundfont/wave_view_loop.h"

#include <cstdint>
#include <span>

namespace tv {

struct WaveViewSample {
    std::span<const int16_t> Wave;    // the working wave when not empty, else the sample's wave
    std::span<const int16_t> Partner; // the stereo partner's wave; empty when none
    int64_t PartnerLoopStart = 0;     // the partner's own loop (none when end ≤ start)
    int64_t PartnerLoopEnd = 0;
    uint16_t SampleType = 0; // 2: a right sample (the partner plays on the left)
    uint32_t SampleRate = 44100;
    int64_t WorkingLength = 0; // the working header's length
    WaveLoop Loop;
    int64_t StartOffset = 0; // the split's offsets as `ShowSplitData` stores them
    int64_t StopPosition = 0;
    bool Rom = false;
    int RootKey = 60; // of the working header, for the calibration sine
    int Correction = 0;
};

} // namespace tv
