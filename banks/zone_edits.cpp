/*
 * Changes generators and modulators in the zones of a loaded bank. The calls that take a preset or
 * instrument check the index, set the change flags and hand over to the calls that take a zone,
 * which end in templates shared by layers and splits. The zone calls set no change flags, so
 * whoever uses them directly calls MarkChanged as well. Layers need one step more than splits:
 * their range copies are refreshed after each generator edit.
 */
#include "banks/zone_edits.h"

#include "banks/edit_gate.h"

#include <algorithm>

namespace tv {

namespace {

bool ValidGen(int genNum) {
    return genNum >= 0 && genNum < kNumGenerators;
}

// Recounts instead of adding one, so a numGens that had drifted from the slots is right again
// after any successful set.
template <class Zone> bool SetGen(Zone& zone, int genNum, int16_t amount) {
    if (!ValidGen(genNum)) return false;
    zone.Gens[size_t(genNum)] = TGenSlot{amount, 1};
    zone.numGens = CountSetGens(zone.Gens);
    return true;
}

// Only the Set mark is cleared and the old amount stays in the slot, so readers must test Set
// before they use Amount.
template <class Zone> bool DelGen(Zone& zone, int genNum) {
    if (!ValidGen(genNum) || zone.numGens == 0 || !zone.Gens[size_t(genNum)].Set) return false;
    zone.Gens[size_t(genNum)].Set = 0;
    --zone.numGens;
    return true;
}

template <class Zone> bool DelMod(Zone& zone, int index, const char* edit) {
    // The lock is asked last, so a bad index returns false without reaching BankEditsLocked.
    if (index < 0 || size_t(index) >= zone.Mods.size() || BankEditsLocked(edit)) return false;
    zone.Mods.erase(zone.Mods.begin() + index);
    // numMods is a copy of the list size and has to follow each erase.
    zone.numMods = static_cast<uint16_t>(zone.Mods.size());
    return true;
}

template <class Zones> int RecountGens(Zones& zones) {
    int total = 0;
    for (auto& zone : zones) {
        zone.numGens = CountSetGens(zone.Gens);
        total += zone.numGens;
    }
    return total;
}

} // namespace

void MarkChanged(RPresetData& preset) {
    preset.PChanged = true;
    // A preset that belongs to no bank yet has a null Sf2 and marks only itself.
    if (preset.Sf2) preset.Sf2->FChanged = true;
}

void MarkChanged(RInstData& inst) {
    inst.IChanged = true;
    if (inst.Sf2) inst.Sf2->FChanged = true;
}

// Rebuilds all four copies from the slots each time, so removing generator 43 brings the keys back
// to 0 to 127 without a case of its own.
void SyncLayerRanges(RPresetLayersData& layer) {
    const TGenSlot& keys = layer.Gens[gen::keyRange];
    const TGenSlot& vels = layer.Gens[gen::velRange];
    layer.KeyLo = keys.Set ? RangeLo(keys.Amount) : 0;
    layer.KeyHi = keys.Set ? RangeHi(keys.Amount) : 127;
    layer.VelLo = vels.Set ? RangeLo(vels.Amount) : 0;
    layer.VelHi = vels.Set ? RangeHi(vels.Amount) : 127;
}

bool SetPGEN(RPresetLayersData& layer, int genNum, int16_t amount) {
    if (!SetGen(layer, genNum, amount)) return false;
    SyncLayerRanges(layer);
    return true;
}

bool DelPGEN(RPresetLayersData& layer, int genNum) {
    if (!DelGen(layer, genNum)) return false;
    SyncLayerRanges(layer);
    return true;
}

bool SetIgen(RInstGenList& split, int genNum, int16_t amount) {
    return SetGen(split, genNum, amount);
}

bool DelIGEN(RInstGenList& split, int genNum) {
    return DelGen(split, genNum);
}

bool SetPGENValue(RPresetData* preset, int layer, int genNum, int16_t amount) {
    if (!preset || layer < 0 || layer >= preset->numLayers()) return false;
    MarkChanged(*preset);
    return SetPGEN(preset->Layers[size_t(layer)], genNum, amount);
}

bool DelPGENValue(RPresetData* preset, int layer, int genNum) {
    if (!preset || layer < 0 || layer >= preset->numLayers()) return false;
    // Deleting comes before marking, so a request for an unset generator leaves the change flags
    // alone.
    if (!DelPGEN(preset->Layers[size_t(layer)], genNum)) return false;
    MarkChanged(*preset);
    return true;
}

bool SetIGENValue(RInstData* inst, int split, int genNum, int16_t amount) {
    if (!inst || split < 0 || split >= inst->numSplits()) return false;
    MarkChanged(*inst);
    return SetIgen(inst->SplitIGENs[size_t(split)], genNum, amount);
}

bool DelIGENValue(RInstData* inst, int split, int genNum) {
    if (!inst || split < 0 || split >= inst->numSplits()) return false;
    if (!DelIGEN(inst->SplitIGENs[size_t(split)], genNum)) return false;
    MarkChanged(*inst);
    return true;
}

void DelDefIGENValues(RInstData* inst) {
    if (!inst) return;
    // Starts at 1 because split 0 is the global one.
    for (int s = 1; s < inst->numSplits(); ++s) {
        TGenSlots& gens = inst->SplitIGENs[size_t(s)].Gens;
        for (int g = 0; g < kNumGenerators; ++g) {
            // These four are kept whatever their amount: the ranges and the sample number say
            // where the split plays and what, and an amount equal to the default still carries
            // meaning there.
            if (g == gen::keyRange || g == gen::velRange || g == gen::sampleID ||
                g == gen::overridingRootKey)
                continue;
            TGenSlot& slot = gens[size_t(g)];
            if (slot.Set && slot.Amount == GenLimits[size_t(g)].Default) slot.Set = 0;
        }
    }
    MarkChanged(*inst);
}

int GetNumIGENS(RInstData* inst) {
    return inst ? RecountGens(inst->SplitIGENs) : 0;
}

int GetNumPGENS(TSf2Riff& bank, int presetIndex) {
    if (presetIndex < 0 || size_t(presetIndex) >= bank.AllPresets.size()) return 0;
    RPresetData* preset = bank.AllPresets[size_t(presetIndex)].get();
    return preset ? RecountGens(preset->Layers) : 0;
}

int GetPresetNumPGENS(TSf2Riff& bank, int bankNumber, int program) {
    // Stops at the first match in list order, so with two presets numbered 0:5 only the earlier
    // one is recounted.
    for (size_t i = 0; i < bank.AllPresets.size(); ++i) {
        const RPresetData* p = bank.AllPresets[i].get();
        if (p && p->Bank == bankNumber && p->Preset == program)
            return GetNumPGENS(bank, static_cast<int>(i));
    }
    return 0;
}

bool SameModulator(const TCCModulator& a, const TCCModulator& b) {
    return a.GenOp == b.GenOp && a.Source1 == b.Source1 && a.Curve1 == b.Curve1 &&
           a.Source2 == b.Source2 && a.Curve2 == b.Curve2;
}

// mod is output for a valid index and search key otherwise. With 3 modulators, index 2 copies the
// last one into mod, while -1 or 3 searches for mod and leaves it unchanged.
int GetIMOD(const RInstGenList& split, TCCModulator& mod, int index) {
    if (index >= 0 && size_t(index) < split.Mods.size()) {
        mod = split.Mods[size_t(index)];
        return index;
    }
    const auto it = std::find_if(split.Mods.begin(), split.Mods.end(),
                                 [&](const TCCModulator& m) { return SameModulator(m, mod); });
    return it == split.Mods.end() ? -1 : static_cast<int>(it - split.Mods.begin());
}

bool DelIMOD(RInstGenList& split, int index) {
    return DelMod(split, index, "DelIMOD");
}

bool DelPMOD(RPresetLayersData& layer, int index) {
    return DelMod(layer, index, "DelPMOD");
}

} // namespace tv
