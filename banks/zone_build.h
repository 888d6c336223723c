// Small steps shared by the readers that build model objects directly (SFZ, GUS, 404): setting
// a generator in a zone and adding the one-instrument preset those formats produce.
#pragma once
#include "banks/sf2_model.h"
#include "banks/sf2_riff.h"

#include <cstdint>
#include <string>

namespace tv {

// Sets a generator in a split or layer; numGens grows when it was not set before.
void SetZoneGen(RInstGenList& split, int gen, int16_t amount);
void SetZoneGen(RPresetLayersData& layer, int gen, int16_t amount);

// Appends a preset with an empty global layer and one layer playing inst (generators 41 and,
// with the given ranges, 43 and 44 when setRanges) to the bank.
RPresetData& AddInstrumentPreset(TSf2Riff& bank, const std::string& name, uint8_t bankNo,
                                 uint8_t program, RInstData& inst, uint8_t keyLo = 0,
                                 uint8_t keyHi = 127, bool setRanges = false);

// Appends an instrument with only its empty global split.
RInstData& AddInstrument(TSf2Riff& bank, uint16_t index, const std::string& name);

// round(1200 * log2(seconds)) timecents, computed the way the readers of these formats do
// (ln(t) / ln(1.000577789)).
int TimeCents(double seconds);
// round(1200 * log2(hertz / 8.176)).
int AbsoluteCents(double hertz);

} // namespace tv

namespace tv {

// A generator value from a computed number: rounded and limited to the generator's minimum and
// maximum (infinities to the nearer limit, NaN to the default).
int16_t GenValue(int gen, double value);

} // namespace tv
