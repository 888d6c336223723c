// The clean-ups BuildPresets applies to zones: rounding of time and frequency generators,
// modulator records of a zone, stereo pairs of splits and merging of identical layers.
#pragma once
#include "banks/modulator_queries.h"
#include "banks/sf2_model.h"
#include "banks/sf2_records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

class TSf2Riff;

// Generators in timecents (18, 19, 21, 23, 25-28, 30, 33-36, 38) or absolute cents (8, 22, 24).
bool IsTimeOrFrequencyGen(int gen);
// Clamps the amount to the generator's limits, and rounds an amount within them to four
// significant digits of the seconds or hertz it stands for.
int16_t RoundTimeOrFrequency(int gen, int16_t amount);

// The modulators of one zone from its raw records: destinations 59 and above dropped, a
// record repeating the operators of an earlier one replaces it (appended at the end), and
// the velocity-to-filter switch loses its amount source.
TCCModulatorArray BuildZoneMods(const sfModList* records, size_t count);

// Joins left/right sample pairs: the split of one channel plays both, its partner's split
// is skipped, and both samples get the shorter length.
void CheckStereoPairs(TSf2Riff& bank);
// Whether a sample's name matches its linked sample's, up to one "l"/"r" position (which
// then sets their types left and right).
bool CompareNamesFast(RSampleData& S);
// A sample name in lower case (ASCII letters), as names are compared.
std::string LowerName(std::string name);

// KeyLo/KeyHi and VelLo/VelHi from generators 43 and 44 when they are set.
void CopyLayerRanges(RPresetLayersData& layer);

// Merges layers that differ at most in their pan into one layer with a higher LayerCount.
void RemoveDuplicatelayers(RPresetData& preset);

} // namespace tv
