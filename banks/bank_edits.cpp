/*
 * Edits a loaded bank in memory: presets with their layers, instruments with their splits, and
 * copies of instruments within or between banks. The bank owns presets and instruments through
 * unique pointers, while layers and splits refer to instruments and samples by a raw pointer and
 * also by an index generator, so deleting has to drop references and renumber. Entry 0 of a layer
 * or split list is the global one, which DeleteLayer and DeleteSplit refuse to remove. Copying an
 * instrument creates an empty one and then pastes split after split. Many of the edits first ask
 * BankEditsLocked and do nothing when it refuses.
 */
#include "banks/bank_edits.h"

#include "banks/edit_gate.h"
#include "banks/sample_ops.h"
#include "banks/sf2_writer_chunks.h"
#include "banks/zone_edits.h"
#include "banks/zone_references.h"
#include "platform/format.h"
#include "platform/ui_host.h"

#include <algorithm>
#include <unordered_set>

namespace tv {

namespace {

// Searches by address, not by content, and gives end() when the item is not in the list. Emptied
// slots are simply passed over.
template <class T> auto FindIn(std::vector<std::unique_ptr<T>>& list, const T* item) {
    return std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == item; });
}

bool ValidIndex(int index, int count) {
    return index >= 0 && index < count;
}

// Whether X matches I split by split: counts of generators and modulators, samples where both
// have one, and the first source and curve of every modulator.
bool SameStructure(TSf2Riff& bank, RInstData& X, RInstData& I) {
    if (X.IName != I.IName || X.numSplits() != I.numSplits()) return false;
    // The instrument may come from another bank, so its samples are compared through the bank it
    // belongs to.
    TSf2Riff& ownBank = I.Sf2 ? *I.Sf2 : bank;
    for (int s = 0; s < I.numSplits(); ++s) {
        RInstGenList& a = I.SplitIGENs[size_t(s)];
        RInstGenList& b = X.SplitIGENs[size_t(s)];
        if (a.numGens != b.numGens || a.numMods != b.numMods) return false;
        // Split 0 is global and its sample is not compared. A split where just one side has a
        // sample still counts as matching.
        if (s > 0 && a.Sample && b.Sample && !SameSample(ownBank, *a.Sample, bank, *b.Sample))
            return false;
        // The stored counts were compared above, but the lists themselves may differ in length, so
        // the index is checked against b as well.
        for (size_t m = 0; m < a.Mods.size(); ++m)
            if (m >= b.Mods.size() || a.Mods[m].Source1 != b.Mods[m].Source1 ||
                a.Mods[m].Curve1 != b.Mods[m].Curve1)
                return false;
    }
    return true;
}

// Builds a copy under the same name, without making it unique. CreateInstrument supplies split 0,
// which the first PasteSplit fills; later splits are appended in order, so split numbers agree
// with the source.
RInstData* NewInstrumentLike(TSf2Riff& bank, RInstData& inst, bool reuseSamples,
                             bool reportMissing) {
    RInstData* copy = CreateInstrument(bank, inst.IName, false);
    if (!copy) return nullptr;
    copy->IChanged = true;
    for (int s = 0; s < inst.numSplits(); ++s) {
        RSampleData* sample = PasteSplit(&inst, copy, s, reuseSamples);
        // PasteSplit returns null for split 0 even when it succeeds, so that split is left out of
        // the report.
        if (reportMissing && s > 0 && !sample)
            MessageDlg(Format("Could not find sample to paste (for split %d) !", s), DlgType::Error,
                       mbOK);
    }
    bank.FChanged = true;
    return copy;
}

// Appends the lowest free number, even when the plain name is free: "Piano" becomes "Piano1". The
// name is shortened to keep the result within 20 characters, so number 12 leaves 18 for the name.
// If all 65535 numbers are taken, the name comes back as it was.
std::string UniqueInstrumentName(const TSf2Riff& bank, const std::string& name) {
    std::unordered_set<std::string> taken;
    for (const auto& inst : bank.AllInsts)
        if (inst) taken.insert(inst->IName);
    for (int n = 1; n <= 65535; ++n) {
        const std::string number = std::to_string(n);
        std::string candidate = name.substr(0, 20 - number.size()) + number;
        if (!taken.count(candidate)) return candidate;
    }
    return name;
}

} // namespace

// The new preset starts with its global layer only, so the first AddLayer gives index 1. The bank
// owns the result; null means that edits are locked.
RPresetData* AddNewPreset(TSf2Riff& bank, const std::string& name, int bankNumber, int program) {
    if (BankEditsLocked("AddNewPreset")) return nullptr;
    auto preset = std::make_unique<RPresetData>();
    preset->Sf2 = &bank;
    preset->PresetName = name.substr(0, 30);
    preset->Bank = static_cast<uint8_t>(bankNumber);
    preset->Preset = static_cast<uint8_t>(program);
    preset->Layers.emplace_back();
    bank.AllPresets.push_back(std::move(preset));
    bank.FChanged = true;
    return bank.AllPresets.back().get();
}

// Changes only the first preset that has the old number and returns its position, or -1 when there
// is none. Other presets are not checked for the new number.
int ChangePresetNumber(TSf2Riff& bank, int oldBank, int oldProgram, int newProgram, int newBank) {
    for (size_t i = 0; i < bank.AllPresets.size(); ++i) {
        RPresetData* p = bank.AllPresets[i].get();
        if (!p || p->Bank != oldBank || p->Preset != oldProgram) continue;
        p->Preset = static_cast<uint8_t>(newProgram);
        p->Bank = static_cast<uint8_t>(newBank);
        MarkChanged(*p);
        return static_cast<int>(i);
    }
    return -1;
}

void DeletePreset(RPresetData* preset) {
    if (!PresetDataExists(preset) || BankEditsLocked("DeletePreset")) return;
    TSf2Riff& bank = *preset->Sf2;
    auto it = FindIn(bank.AllPresets, preset);
    // The preset is kept alive outside the list until ForgetPresets has dropped the references to
    // it, and is freed on return.
    std::unique_ptr<RPresetData> freed = std::move(*it);
    bank.AllPresets.erase(it);
    ForgetPresets(bank, {freed.get()});
    bank.FChanged = true;
}

bool PresetDataExists(const RPresetData* preset) {
    if (!preset || !preset->Sf2) return false;
    return FindIn(preset->Sf2->AllPresets, preset) != preset->Sf2->AllPresets.end();
}

// Returns the new layer's index, or 0 when nothing was added; 0 is the global layer's place and so
// cannot be mistaken for a new layer.
int AddLayer(RPresetData* preset, RInstData* inst) {
    if (!preset || !inst || BankEditsLocked("AddLayer")) return 0;
    RPresetLayersData& layer = preset->Layers.emplace_back();
    layer.Inst = inst;
    // The instrument is recorded twice, as pointer and as index generator, and both must name the
    // same one.
    layer.Gens[gen::instrument] = TGenSlot{static_cast<int16_t>(inst->IIndx), 1};
    layer.numGens = 1;
    MarkChanged(*preset);
    return preset->numLayers() - 1;
}

// Copies ranges, modulators and set generators onto an existing layer. The target keeps its own
// instrument, and its generators that the source does not set stay as they were.
void PasteLayerData(RPresetData* source, RPresetData* target, int sourceLayer, int targetLayer) {
    if (!PresetDataExists(target) || !source) return;
    if (!ValidIndex(sourceLayer, source->numLayers()) ||
        !ValidIndex(targetLayer, target->numLayers()) || BankEditsLocked("PasteLayerData"))
        return;
    RPresetLayersData& from = source->Layers[size_t(sourceLayer)];
    RPresetLayersData& to = target->Layers[size_t(targetLayer)];
    // Copied up front, because source and target may be the same layer; the move below then takes
    // from this copy and not from the source.
    TCCModulatorArray mods = from.Mods;
    to.KeyLo = from.KeyLo;
    to.KeyHi = from.KeyHi;
    to.VelLo = from.VelLo;
    to.VelHi = from.VelHi;
    to.numGens = from.numGens;
    to.LayerCount = 1;
    for (int g = 0; g < kNumGenerators; ++g)
        if (g != gen::instrument && from.Gens[size_t(g)].Set)
            to.Gens[size_t(g)] = from.Gens[size_t(g)];
    from.numMods = static_cast<uint16_t>(mods.size());
    to.numMods = from.numMods;
    to.Mods = std::move(mods);
    SyncLayerRanges(to);
}

// Later layers move down by one, so layer indexes held by callers must be read again.
void DeleteLayer(RPresetData* preset, int layer) {
    if (!preset || layer < 1 || layer >= preset->numLayers() || preset->numLayers() < 2) return;
    if (BankEditsLocked("DeleteLayer")) return;
    preset->Layers.erase(preset->Layers.begin() + layer);
    MarkChanged(*preset);
}

RInstData* CreateInstrument(TSf2Riff& bank, const std::string& name, bool makeUnique) {
    if (BankEditsLocked("CreateInstrument")) return nullptr;
    auto inst = std::make_unique<RInstData>();
    inst->Sf2 = &bank;
    inst->IName = makeUnique && !bank.AllInsts.empty() ? UniqueInstrumentName(bank, name)
                                                       : name.substr(0, 30);
    // Taken before the append, so the index equals the position the instrument is about to get.
    inst->IIndx = static_cast<uint16_t>(bank.AllInsts.size());
    inst->SplitIGENs.emplace_back();
    bank.AllInsts.push_back(std::move(inst));
    bank.FChanged = true;
    return bank.AllInsts.back().get();
}

void ChangeInstruName(const std::string& name, RInstData* inst) {
    if (!inst) return;
    inst->IName = name.substr(0, 20);
    MarkChanged(*inst);
}

// With unlist false the slot stays in the list as null, so positions do not shift while a caller
// loops; that caller must run PackInstruments afterwards.
bool DeleteInstrument(RInstData* inst, bool unlist) {
    if (!inst || !inst->Sf2 || BankEditsLocked("DeleteInstrument")) return false;
    TSf2Riff& bank = *inst->Sf2;
    auto it = FindIn(bank.AllInsts, inst);
    if (it == bank.AllInsts.end()) return false;
    // References are dropped while the instrument is still listed and alive.
    ForgetInstrument(bank, inst);
    std::unique_ptr<RInstData> freed = std::move(*it);
    if (unlist) {
        bank.AllInsts.erase(it);
        PackInstruments(bank);
    }
    bank.FChanged = true;
    return true;
}

bool InstrumentInUse(const RInstData* inst) {
    return GetFirstPresetForInstrument(inst) != nullptr;
}

// Starts at layer 1, since the global layer plays no instrument, and passes over emptied preset
// slots.
RPresetData* GetFirstPresetForInstrument(const RInstData* inst) {
    if (!inst || !inst->Sf2) return nullptr;
    for (const auto& preset : inst->Sf2->AllPresets) {
        if (!preset) continue;
        for (int l = 1; l < preset->numLayers(); ++l)
            if (preset->Layers[size_t(l)].Inst == inst) return preset.get();
    }
    return nullptr;
}

RInstData* GetFirstInstrument(const RPresetData* preset) {
    if (!preset || preset->numLayers() < 2) return nullptr;
    return preset->Layers[1].Inst;
}

// Returns the first match in list order; an instrument that already belongs to this bank can match
// itself.
RInstData* FindIdenticalInstrument(TSf2Riff& bank, RInstData* inst) {
    if (!inst) return nullptr;
    for (auto& X : bank.AllInsts)
        if (X && SameStructure(bank, *X, *inst)) return X.get();
    return nullptr;
}

// Reuses a matching instrument unless forceNew is set, and reused tells the caller which happened.
// The bank is marked changed even when nothing is added.
RInstData* CopyInstrument(TSf2Riff& bank, RInstData* inst, bool forceNew, bool reuseSamples,
                          bool& reused) {
    reused = false;
    if (!inst) return nullptr;
    if (!forceNew)
        if (RInstData* same = FindIdenticalInstrument(bank, inst)) {
            reused = true;
            bank.FChanged = true;
            return same;
        }
    return NewInstrumentLike(bank, *inst, reuseSamples, false);
}

// Unlike CopyInstrument, this always lets samples be reused and shows a message for each split
// that ends up without a sample.
RInstData* PasteInstrument(TSf2Riff& bank, RInstData* inst, bool reuseIdentical, bool& reused) {
    reused = false;
    if (!inst) return nullptr;
    if (reuseIdentical)
        if (RInstData* same = FindIdenticalInstrument(bank, inst)) {
            reused = true;
            bank.FChanged = true;
            return same;
        }
    return NewInstrumentLike(bank, *inst, true, true);
}

// Returns the new split's index, or 0 when nothing was added.
int CreateNewSplit(RInstData* inst, RSampleData* sample) {
    if (!inst || BankEditsLocked("CreateNewSplit")) return 0;
    RInstGenList& split = inst->SplitIGENs.emplace_back();
    split.Sample = sample;
    if (sample) {
        split.Gens[gen::sampleID] = TGenSlot{static_cast<int16_t>(sample->Indx), 1};
        // A linked stereo half is panned fully to its side, so a left sample gives two generators,
        // sampleID and pan. They are counted only after both are set.
        if (sample->SampleLink && sample->SampleType == smpl::Left)
            split.Gens[gen::pan] = TGenSlot{-500, 1};
        if (sample->SampleLink && sample->SampleType == smpl::Right)
            split.Gens[gen::pan] = TGenSlot{500, 1};
        split.numGens = CountSetGens(split.Gens);
    }
    MarkChanged(*inst);
    return inst->numSplits() - 1;
}

void DeleteSplit(RInstData* inst, int split) {
    // The global split 0 stays, and an index outside the list is ignored.
    if (!inst || split < 1 || split >= inst->numSplits() || inst->numSplits() < 2) return;
    if (BankEditsLocked("DeleteSplit")) return;
    inst->SplitIGENs.erase(inst->SplitIGENs.begin() + split);
    // A stereo partner the deleted split played along plays on its own again.
    RelinkStereoSplits(*inst);
    inst->IChanged = true;
}

// Copies one split and returns the sample it ended up with: null for split 0, and also when no
// sample could be pasted.
RSampleData* PasteSplit(RInstData* source, RInstData* target, int split, bool reuseSamples) {
    if (!source || !target || !ValidIndex(split, source->numSplits())) return nullptr;
    if (BankEditsLocked("PasteSplit")) return nullptr;
    target->IChanged = true;
    // Copied first: the source may be the target, whose splits move when one is appended.
    const RInstGenList& from = source->SplitIGENs[size_t(split)];
    RInstGenList copy;
    copy.numGens = from.numGens;
    copy.numMods = from.numMods;
    copy.Gens = from.Gens;
    copy.Mods = from.Mods;
    // Taken now as well, because from may no longer be valid once the target's list has grown.
    RSampleData* sourceSample = from.Sample;
    // Split 0 overwrites the target's last entry, which is the global one as long as the target
    // has no other splits, as in a newly created instrument.
    const bool append = split > 0 || target->SplitIGENs.empty();
    RInstGenList& slot = append ? target->SplitIGENs.emplace_back() : target->SplitIGENs.back();
    slot = std::move(copy);
    // The copy above leaves out the sample pointer, since it belongs to the source's bank. The
    // pasted sample can have another index there, so the generator is rewritten together with the
    // pointer.
    if (split > 0 && sourceSample && source->Sf2 && target->Sf2) {
        RSampleData* pasted = nullptr;
        PasteSample(*target->Sf2, *source->Sf2, sourceSample, !reuseSamples, true, pasted);
        if (pasted) {
            slot.Sample = pasted;
            slot.Gens[gen::sampleID] = TGenSlot{static_cast<int16_t>(pasted->Indx), 1};
        }
    }
    if (target->Sf2) target->Sf2->FChanged = true;
    return split > 0 ? slot.Sample : nullptr;
}

// Instruments go first, so that a sample used only by a deleted instrument is found unused in the
// second loop. Both loops leave null slots behind to keep positions stable, and each list is
// packed right after its loop.
void PurgeUnused(TSf2Riff& bank, int& deletedInstruments, int& deletedSamples) {
    deletedInstruments = deletedSamples = 0;
    if (BankEditsLocked("PurgeUnused")) return;
    for (size_t i = 0; i < bank.AllInsts.size(); ++i) {
        RInstData* inst = bank.AllInsts[i].get();
        if (inst && !InstrumentInUse(inst) && DeleteInstrument(inst, false)) ++deletedInstruments;
    }
    PackInstruments(bank);
    for (size_t i = 0; i < bank.AllSamples.size(); ++i) {
        RSampleData* sample = bank.AllSamples[i].get();
        if (sample && !SampleInUse(bank, sample) && DeleteSample(bank, sample, false) > 0)
            ++deletedSamples;
    }
    PackSamples(bank);
    if (deletedInstruments > 0) CheckInstIndexes(bank);
}

// Closes the gaps, keeping the order, and renumbers: with slot 1 emptied, instrument 2 becomes 1.
// Positions are stored last, when the numbers are final.
void PackInstruments(TSf2Riff& bank) {
    std::erase_if(bank.AllInsts, [](const auto& inst) { return !inst; });
    for (size_t i = 0; i < bank.AllInsts.size(); ++i)
        bank.AllInsts[i]->IIndx = static_cast<uint16_t>(i);
    StoreInstrumentPositions(bank);
}

} // namespace tv
