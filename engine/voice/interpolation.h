// Band-limited (windowed-sinc) interpolation of a voice's sample data, used instead of quadratic
// interpolation for tracks set to "Perfect Pitch". The filter wing is tabled at 256 entries per
// input sample over six samples; positions have 15 fraction bits, the table is interpolated with
// 7 bits.
#pragma once
#include "engine/voice/voice_records.h"
#include <array>
#include <cstdint>

namespace tv::engine {

constexpr int kImpSize = 1536;
constexpr int kImpPerSample = 256;
constexpr int kImpScale = 13128; // output scale that goes with the tables

struct BandLimitedTables {
    std::array<int16_t, kImpSize> ImpTable;  // right half of the low-pass, entry 0 = 32767
    std::array<int16_t, kImpSize> ImpDTable; // difference to the next entry, last 0
};

inline BandLimitedTables& ImpTables() {
    static BandLimitedTables tables;
    return tables;
}

// Generates ImpTable and ImpDTable: a sinc with its cut-off at 0.9 of the input's Nyquist
// frequency under a Kaiser window. Called by Init_4.
void BuildImpTables();

// Which data of the voice a band-limited sample reads.
struct InterpolationSide {
    bool RightSide = false;     // the right member of interleaved stereo frames
    bool LinkedChannel = false; // Wave.R of a linked pair
};

// One sample at position pos (15 fraction bits) for a step below 1. A looping voice wraps from
// WELoop to WSLoop; a non-looping one reads nothing at or beyond WSize.
int FilterUp(const WNoteWaveRec& v, int64_t pos, bool looping, InterpolationSide side);

// The same for a step of 1 or more: the filter is stretched by filterStep / 32768 (filterStep =
// round(32768 / step)) so that nothing above the new Nyquist frequency aliases; scale is
// round(13128 / step).
int FilterDn(const WNoteWaveRec& v, int64_t pos, bool looping, int filterStep, int scale,
             InterpolationSide side);

} // namespace tv::engine
