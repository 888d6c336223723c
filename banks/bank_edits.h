// Editing the presets, layers, instruments and splits of a bank: adding, renumbering, copying,
// pasting and deleting them, asking whether an object is used, and purging unused instruments
// and samples. Generators and modulators of zones are banks/zone_edits.h, samples
// banks/sample_ops.h. Edits that free or move objects are refused while a song render runs
// (banks/edit_gate.h) and then return their failure value.
#pragma once
#include "banks/sf2_riff.h"

#include <string>

namespace tv {

// Presets and layers.

// Appends a preset (name cut to 30 characters) with one empty global layer; null while a song
// render runs. Marks the bank changed.
RPresetData* AddNewPreset(TSf2Riff& bank, const std::string& name, int bankNumber, int program);
// The first preset oldBank:oldProgram takes the new numbers; its list index, or -1.
int ChangePresetNumber(TSf2Riff& bank, int oldBank, int oldProgram, int newProgram, int newBank);
// Frees a preset of its bank's list.
void DeletePreset(RPresetData* preset);
bool PresetDataExists(const RPresetData* preset);
// Appends a layer playing the instrument (generator 41 = its IIndx); its index, 0 when either is
// missing.
int AddLayer(RPresetData* preset, RInstData* inst);
// The target layer takes the source layer's ranges, set generators (not 41) and modulators.
void PasteLayerData(RPresetData* source, RPresetData* target, int sourceLayer, int targetLayer);
// Removes a layer other than the global one.
void DeleteLayer(RPresetData* preset, int layer);

// Instruments and splits.

// Appends an instrument with one empty global split; makeUnique numbers the name ("Piano3").
// Null while a song render runs.
RInstData* CreateInstrument(TSf2Riff& bank, const std::string& name, bool makeUnique);
void ChangeInstruName(const std::string& name, RInstData* inst);
// Frees the instrument: unlist removes it from the list and renumbers the others, else its slot
// stays null until the caller packs the list. False for null and while a song render runs.
bool DeleteInstrument(RInstData* inst, bool unlist);
bool InstrumentInUse(const RInstData* inst);
RPresetData* GetFirstPresetForInstrument(const RInstData* inst);
RInstData* GetFirstInstrument(const RPresetData* preset);
// The first instrument of the bank identical to inst (names, split and modulator structure and
// samples; generator amounts are not compared), or null.
RInstData* FindIdenticalInstrument(TSf2Riff& bank, RInstData* inst);
// A copy of inst in bank (its samples pasted along), or without forceNew an identical one
// (reused = true).
RInstData* CopyInstrument(TSf2Riff& bank, RInstData* inst, bool forceNew, bool reuseSamples,
                          bool& reused);
// Like CopyInstrument for the editor's paste: identical samples are reused; a split whose sample
// cannot be pasted is reported.
RInstData* PasteInstrument(TSf2Riff& bank, RInstData* inst, bool reuseIdentical, bool& reused);
// Appends a split playing the sample (a stereo channel also gets its pan); its index, 0 for a
// null instrument.
int CreateNewSplit(RInstData* inst, RSampleData* sample);
// Removes a split other than the global one.
void DeleteSplit(RInstData* inst, int split);
// Pastes split `split` of source into target (split 0 over target's last split), its sample
// pasted into target's bank; the sample the new split plays, or null.
RSampleData* PasteSplit(RInstData* source, RInstData* target, int split, bool reuseSamples);
// Deletes the instruments no preset plays, then the samples no instrument plays; the lists are
// packed and renumbered.
void PurgeUnused(TSf2Riff& bank, int& deletedInstruments, int& deletedSamples);

// Packs the instrument list: null slots dropped, every IIndx its position, the layers'
// generator 41 following.
void PackInstruments(TSf2Riff& bank);

} // namespace tv
