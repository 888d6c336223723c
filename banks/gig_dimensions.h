// GigaSampler dimension regions: the record one dimension region is read into, the display
// names of the dimension kinds, and the steps that give every zone of a dimension the
// controller, key or velocity range that selects it.
#pragma once
#include "banks/sf2_model.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tv {

// Dimension kinds (dimtype) the reader looks at; 1..127 are MIDI controllers.
namespace gigdim {
enum : uint8_t {
    None = 0,
    ModWheel = 1,
    Breath = 2,
    StereoChannel = 128,
    Velocity = 130,
    ChannelAftertouch = 131,
    Keyboard = 133,
    RoundRobin = 134,
    SmartMidi = 136,
};
} // namespace gigdim

// Bits of a preset's hasGigaDims and useGigaDims.
namespace gigflag {
enum : uint8_t {
    Keyboard = 1,
    ModWheel = 2,
    Breath = 4,
    RoundRobin = 8,
    ChannelAftertouch = 16,
};
} // namespace gigflag

// One dimension region of a GigaSampler instrument.
struct TREGION {
    uint32_t sampleIx = 0;
    bool noWave = false; // the file links no wave (index -1): the region makes no split
    uint8_t keyLo = 0, keyHi = 127, velLo = 0, velHi = 127;
    uint16_t root = 60;
    int16_t fineTune3 = 0;
    int32_t dBgain = 0;
    bool hasloop = false;
    uint32_t loopStart = 0, loopEnd = 0; // frames from the wave start, end exclusive
    bool wsmpDone = false;
    bool skip = false; // makes no split
    int16_t EG1Attack = 0, EG1Decay = 0, EG1Sustain = 0, EG1Release = 0;
    int16_t EG2Attack = 0, EG2Decay = 0, EG2Sustain = 0, EG2Release = 0;
    int16_t Pan = 0, scaleTuning = 100, FilterFc = 0, FilterFq = 0;
    int16_t ModLFO = 0, VibLFO = 0, EG2toPitch = 0, ModLFOtoVol = 0, ModLFOtoFc = 0,
            VibLFOtoPitch = 0;
    TGigaDimData Dims[8] = {};
};

// Display name of a dimension kind; unknown kinds as their decimal number.
std::string GetDimensionString(int code);

// Ranges of the dimension regions of one region ("3lnk"), version-3 files: zones beyond the
// stated zone count are skipped and each zone starts after the upper limit of the zone below.
void SetDimRanges3(TREGION* regions, size_t count);
// The same for version-2 files: controller zones divide 0..127 evenly, velocity zones chain
// from the upper limits the file gives.
void SetDimRanges2(TREGION* regions, size_t count);

// Instrument-wide steps after the ranges: velocity ranges from the velocity slot, key of each
// keyboard zone from the dimension key range, second stereo channels skipped. Returns the
// hasGigaDims bits the regions that play have.
uint8_t SetInstrumentDims(std::vector<TREGION>& regions, uint8_t dimensionKeyLow);

} // namespace tv
