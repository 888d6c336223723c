// Editing the generators and modulators of layers and splits (a zone is either): setting and
// removing one generator, the same by preset or instrument with the change flags, recounting the
// set generators, and finding and deleting modulators. A layer's KeyLo..VelHi copies follow its
// generators 43 and 44 after every edit here.
#pragma once
#include "banks/sf2_riff.h"

namespace tv {

// Generator numbers above 58 (or below 0) give false. SetPGEN/SetIgen set the slot and recount
// numGens over all 59 slots; DelPGEN/DelIGEN clear a set slot and lower numGens by one (false
// when numGens is 0 or the slot is not set).
bool SetPGEN(RPresetLayersData& layer, int genNum, int16_t amount);
bool DelPGEN(RPresetLayersData& layer, int genNum);
bool SetIgen(RInstGenList& split, int genNum, int16_t amount);
bool DelIGEN(RInstGenList& split, int genNum);

// By preset and layer index: an index outside the layers gives false and marks nothing;
// SetPGENValue marks the preset and its bank changed before it sets (also for an invalid
// generator), DelPGENValue only when it removed a value. The instrument forms likewise.
bool SetPGENValue(RPresetData* preset, int layer, int genNum, int16_t amount);
bool DelPGENValue(RPresetData* preset, int layer, int genNum);
bool SetIGENValue(RInstData* inst, int split, int genNum, int16_t amount);
bool DelIGENValue(RInstData* inst, int split, int genNum);

// Clears, in every split but the global one, each set generator whose amount is its default,
// except key range, velocity range, sample and root key; numGens is not recounted. Marks the
// instrument and its bank changed.
void DelDefIGENValues(RInstData* inst);

// Recount and store numGens of every split (layer) and return the sum; 0 for a missing object.
int GetNumIGENS(RInstData* inst);
int GetNumPGENS(TSf2Riff& bank, int presetIndex);
// GetNumPGENS of the first preset bankNumber:program; 0 when there is none.
int GetPresetNumPGENS(TSf2Riff& bank, int bankNumber, int program);

// Whether two modulators are the same: target, both sources and both curves (not the amount).
bool SameModulator(const TCCModulator& a, const TCCModulator& b);
// With an index inside the split's modulators: copies that one into mod and returns the index.
// Otherwise the index of the first modulator that is the same as mod, or -1.
int GetIMOD(const RInstGenList& split, TCCModulator& mod, int index);
// Removes the modulator at the index (later ones move down, numMods shrinks by one); false for
// an index outside the modulators, and while a song render runs.
bool DelIMOD(RInstGenList& split, int index);
bool DelPMOD(RPresetLayersData& layer, int index);

// Marks the preset (instrument) and its bank changed.
void MarkChanged(RPresetData& preset);
void MarkChanged(RInstData& inst);

// KeyLo/KeyHi and VelLo/VelHi from generators 43 and 44, or the full range when not set.
void SyncLayerRanges(RPresetLayersData& layer);

} // namespace tv
