/*
 * Holds the rows of the split grid in display order, each with its generator number, a colour and
 * a descriptive text, and computes the widths of the grid's columns. The numbers are those of the
 * SoundFont 2 format, such as 43 for the key range. SplitGridGen is the way from a grid row to its
 * generator, so the order of the table decides what each row stands for. The width functions share
 * one scale factor, and their pixel counts apply at a scale of 1.
 */
#include "editors/soundfont/split_grid_rows.h"

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

// Each colour marks one group of related rows. The table keeps the rows of a group together, so
// each colour appears as a single block; a new row belongs beside the others of its group.
constexpr uint32_t kRange = 0xFDFFE8, kSample = 0xFCFFD5, kFilter = 0xF0DFD9, kVolEnv = 0xCDFEFD,
                   kModEnv = 0xFFE1C6, kModLfo = 0xFFE8FD, kVibLfo = 0xEAF1FF, kOther = 0xE4E8E3;

int Scaled(double scale, int pixels) {
    return int(std::lround(scale * pixels));
}

} // namespace

// clang-format off
const std::array<SplitGridRow, 41> kSplitGridRows = {{
    {43, kRange, "Key Range"},
    {44, kRange, "Velocity Range"},
    {48, kRange, "Attenuation - unit dB, initial Attenuation"},
    {17, kRange, "Pan - unit %, sets how much of the signal should be sent to left (-50%) or right (+50%)"},
    {54, kSample, "Sample Mode - no unit, 0=do not loop, 1=normal loop, 3=loop and play to end on key release"},
    {58, kSample, "Root Key - no unit, sets the overriding root key of the sample"},
    {51, kSample, "Tune, Coarse - unit semitone, sets the coarse tuning level"},
    {52, kSample, "Tune, Fine - unit cent, sets the fine tuning level"},
    {56, kSample, "Scale Tuning - unit cent/key, sets how much key number influences the scale"},
    {8, kFilter, "Filter Frequency - unit Hz, sets the initial low pass filter frequency"},
    {9, kFilter, "Filter Resonance - unit dB, sets the initial low pass filter resonance"},
    {33, kVolEnv, "Vol Env Delay - unit s, sets the time of the delay for the Volume Envelope"},
    {34, kVolEnv, "Vol Env Attack - unit s, sets the time of the attack for the Volume Envelope"},
    {35, kVolEnv, "Vol Env Hold - unit s, sets the time of the hold for the Volume Envelope"},
    {36, kVolEnv, "Vol Env Decay - unit s, sets the time of the decay for the Volume Envelope"},
    {37, kVolEnv, "Vol Env Sustain - unit dB, sets the level (dB!) of sustain for the Volume Envelope"},
    {38, kVolEnv, "Vol Env Release - unit s, sets the time of the release for the Volume Envelope"},
    {39, kVolEnv, "Key to Vol Env hold - unit timecent/key, sets the hold time for the Volume Envelope based on key number"},
    {40, kVolEnv, "Key to Vol Env decay - unit timecent/key, sets the decay time for the Volume Envelope based on key number"},
    {25, kModEnv, "Mod Env Delay - unit s, sets the time of the delay for the Modulation Envelope"},
    {26, kModEnv, "Mod Env Attack - unit s, sets the time of the attack for the Modulation Envelope"},
    {27, kModEnv, "Mod Env Hold - unit s, sets the time of the hold for the Modulation Envelope"},
    {28, kModEnv, "Mod Env Decay - unit s, sets the time of the decay for the Modulation Envelope"},
    {29, kModEnv, "Mod Env Sustain - unit %, sets the level (%!) of sustain for the Modulation Envelope"},
    {30, kModEnv, "Mod Env Release - unit s, sets the time of the release for the Modulation Envelope"},
    {7, kModEnv, "Mod Env to Pitch - unit cent, sets how much the Modulation Envelope influences pitch"},
    {11, kModEnv, "Mod Env to Filter - unit cent, sets how much the Modulation Envelope influences the LP filter frequency"},
    {31, kModEnv, "Key to Mod Env hold - unit timecent/key, sets the hold time for the Modulation Envelope based on key number"},
    {32, kModEnv, "Key to Mod Env decay - unit timecent/key, sets the decay time for the Modulation Envelope based on key number"},
    {21, kModLfo, "Mod LFO Delay - unit s, sets the time of the delay for the Modulation LFO"},
    {22, kModLfo, "Mod LFO Frequency - unit Hz, sets the frequenc of the Modulation LFO"},
    {5, kModLfo, "Mod LFO to Pitch - unit cent, sets how much the Modulation LFO influences pitch"},
    {10, kModLfo, "Mod LFO to Filter - unit cent, sets how much the Modulation LFO influences the LP filter frequency"},
    {13, kModLfo, "Mod LFO to Volume - unit dB, sets how much the Modulation LFO influences the Volume (or Attenuation)"},
    {23, kVibLfo, "Vib LFO Delay - unit s, sets the time of the delay for the Vibrato LFO"},
    {24, kVibLfo, "Vib LFO Frequency - unit Hz, sets the frequenc of the Vibrato LFO"},
    {6, kVibLfo, "Vib LFO to Pitch - unit cent, sets how much the Vibrato LFO influences pitch"},
    {57, kOther, "Exclusive Class - no unit, splits belonging to the same class will turn each other off"},
    {47, kOther, "Velocity - no unit, 0-127, forces the MIDI velocity to effectively be interpreted as the value given. 0=not applied."},
    {15, kOther, "Chorus Send - unit %, sets how much of the signal should be sent to any Chorus effect"},
    {16, kOther, "Reverb Send - unit %, sets how much of the signal should be sent to any Reverb effect"},
}};
// clang-format on

int SplitGridGen(int row) {
    // Row 0 has no table entry, so it gives -1 like any row past the end, and callers must test
    // for that before using the result as a generator. The upper limit follows the array's size,
    // but the 41 in its type is set by hand: too many entries do not compile, while too few do and
    // leave rows at the end without content.
    if (row < 1 || row > int(kSplitGridRows.size())) return -1;
    // Grid rows count from 1 and the table from 0: row 1 gives generator 43 and row 41 gives
    // generator 16. Inserting an entry shifts the generator of every row after it.
    return kSplitGridRows[size_t(row - 1)].Gen;
}

// SplitColumnWidth subtracts this same width, so a wider name column leaves less for the others.
int SplitNameColumnWidth(double scale) {
    return Scaled(scale, 120);
}

// A hidden column is expressed as width 0, whatever the scale.
int SplitDefaultColumnWidth(double scale, bool shown) {
    return shown ? Scaled(scale, 50) : 0;
}

int SplitColumnWidth(double scale, int gridWidth, int columnCount) {
    // Shares out what remains after the name column, one pixel per column and a reserve of 25
    // scaled pixels. At scale 1, a grid of 1000 pixels with 9 columns gives (1000 - 120 - 9 - 25)
    // / 8 = 105, the remainder being dropped. With a single column there is nothing to share, and
    // the test avoids a division by zero.
    const int w =
        columnCount > 1
            ? (gridWidth - SplitNameColumnWidth(scale) - columnCount - Scaled(scale, 25)) /
                  (columnCount - 1)
            : 0;
    // The limits win over the fit. At scale 2 the same grid yields (1000 - 240 - 9 - 50) / 8 = 87,
    // which is raised to 90, so the columns together may be wider than the grid. A grid narrower
    // than the name column makes the share negative, and it too ends at the lower limit, as does
    // the 0 of a single column. The scale must not be negative, since std::clamp needs its lower
    // bound no greater than its upper one.
    return std::clamp(w, Scaled(scale, 45), Scaled(scale, 120));
}

} // namespace tv
