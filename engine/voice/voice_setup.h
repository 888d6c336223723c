// Setting up one voice of a note from its zone: the combined generator values of the preset
// layer and the instrument split, converted into the voice's ready-to-run fields.
#pragma once
#include "banks/modulator_queries.h"
#include "banks/sf2_riff.h"
#include "engine/voice/voice_records.h"

namespace tv::engine {

// Everything the set-up of one voice reads besides the generator slots.
struct VoiceZone {
    const TGenSlots* P = nullptr; // preset layer values (null in instrument mode)
    TGenSlots I{};                // split values, unset ones taken from the global split
    const RInstGenList* Split = nullptr;
    const RInstGenList* GlobalSplit = nullptr; // null when the global split is not used
    RSampleData* Sample = nullptr;
    RSampleData* Linked = nullptr; // loaded partner of a stereo pair, or null
    const TSf2Riff* Bank = nullptr;
    const RPresetData* Preset = nullptr; // null in instrument mode
    const TPCCModulatorArray* PresetMods = nullptr;
    int Key = 60;            // transposed key, at least 1
    int Note = 60;           // untransposed note
    int* Velocity = nullptr; // the note's velocity; a split's velocity override changes it
    int VelDyn = 0;          // the track's velocity dynamics
    int LayerCount = 1;
};

// Combined value of generator g: split (or default) plus layer, limited to the generator's
// range. `set` tells whether either zone sets it.
int CombinedGen(const VoiceZone& z, int g, bool* set = nullptr);

// Steps from the wave pointers to the real-time modulators.
void SetUpVoice(WNoteWaveRec& v, VoiceZone& z);
// The volume and modulation envelopes and the two LFOs.
void SetUpEnvelopes(WNoteWaveRec& v, const VoiceZone& z, int velocity);

} // namespace tv::engine
