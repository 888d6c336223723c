// What the wave editor hands its wave view, player and spectrum: the sample on show, the waves
// to draw (a working wave while one exists, else the sample's data), the loop points being
// edited, and the split's offsets.
#pragma once
#include "banks/sf2_model.h"

#include <cstdint>
#include <span>

namespace tv {

struct WaveEditState {
    const RSampleData* Sample = nullptr;  // null: nothing loaded
    const RSampleData* Partner = nullptr; // stereo partner, null when none
    std::span<const int16_t> Wave;        // values to draw and play (empty for ROM samples)
    std::span<const int16_t> PartnerWave;
    uint32_t Length = 0;     // working length (a trim or the split region shortens it)
    uint32_t SampleRate = 0; // working rate
    int RootKey = 60;        // working root key and correction (the calibration sine's pitch)
    int Correction = 0;
    int64_t LoopStart = 0; // loop points being edited
    int64_t LoopEnd = 0;
    bool LoopEditable = true; // false while the split's loop offsets are shown
    int64_t StartOffset = 0;  // split start offset, 0 when none
    int64_t StopPosition = 0; // split stop position, 0 when no stop offset
    bool Rom = false;
    bool Stereo = false; // "Play as stereo" is ticked
};

} // namespace tv
