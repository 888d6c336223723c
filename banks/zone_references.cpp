/*
 * Keeps two forms of the same reference in step: the pointer a zone plays through and the list
 * position stored in its generator. The Update functions go from positions to pointers, the Store
 * functions from pointers to positions. After a renumbering the Store functions must therefore run
 * before any Update, or zones would pick up whatever now sits at the old position. The Forget
 * functions compare addresses and run while the object is still allocated.
 */
#include "banks/zone_references.h"

#include "banks/selection.h"
#include "banks/sf2_zones.h"
#include "core/song.h"

namespace tv {

namespace {

template <class T> T* At(const std::vector<std::unique_ptr<T>>& list, const TGenSlot& slot) {
    // Positions are unsigned although amounts are signed: 40000 is stored as -25536 and reads back
    // as 40000. A negative amount thus becomes a large position, which the size test turns into
    // null if the list is shorter.
    const auto position = static_cast<uint16_t>(slot.Amount);
    return slot.Set && position < list.size() ? list[position].get() : nullptr;
}

// Whether S and its partner L pair by name the way their types say (as the bank was read:
// the same name, or one "l"/"r" position), without changing either.
bool NamedAsTyped(const RSampleData& S, const RSampleData& L) {
    const std::string a = LowerName(S.SName), b = LowerName(L.SName);
    if (a == b) return true;
    if (a.size() != b.size()) return false;
    size_t at = 0, differences = 0;
    // at ends on the last differing position, which counts only when it is the sole one. For
    // "piano l" and "piano r" that is position 6, and the letter there must agree with the type of
    // S.
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) at = i, ++differences;
    const char own = S.SampleType == smpl::Left ? 'l' : 'r';
    return differences == 1 && a[at] == own && b[at] == (own == 'l' ? 'r' : 'l');
}

// A zone whose object goes plays nothing: its generator naming the object goes too, so that no
// later rebuild from the generators gives it whatever object takes the position.
template <class Zone> void DropReference(Zone& zone, int genNum) {
    TGenSlot& slot = zone.Gens[size_t(genNum)];
    if (!slot.Set) return;
    slot.Set = 0;
    // The test keeps a count that is already 0 from dropping below it.
    if (zone.numGens > 0) --zone.numGens;
}

} // namespace

void Update_iSampleData(TSf2Riff& bank) {
    for (auto& inst : bank.AllInsts) {
        if (!inst) continue;
        // Split 0 is global and plays no sample of its own, so its pointer is left as it is.
        for (int s = 1; s < inst->numSplits(); ++s) {
            RInstGenList& split = inst->SplitIGENs[size_t(s)];
            split.Sample = At(bank.AllSamples, split.Gens[gen::sampleID]);
        }
    }
}

void Update_instData(TSf2Riff& bank) {
    for (auto& preset : bank.AllPresets) {
        if (!preset) continue;
        for (int l = 1; l < preset->numLayers(); ++l) {
            RPresetLayersData& layer = preset->Layers[size_t(l)];
            layer.Inst = At(bank.AllInsts, layer.Gens[gen::instrument]);
        }
    }
}

// Relies on IIndx being renumbered already. Layers without an instrument, or with the generator
// unset, keep their amount.
void StoreInstrumentPositions(TSf2Riff& bank) {
    for (auto& preset : bank.AllPresets) {
        if (!preset) continue;
        for (RPresetLayersData& layer : preset->Layers)
            if (layer.Inst && layer.Gens[gen::instrument].Set)
                layer.Gens[gen::instrument].Amount = static_cast<int16_t>(layer.Inst->IIndx);
    }
}

void StoreSamplePositions(TSf2Riff& bank) {
    for (auto& inst : bank.AllInsts) {
        if (!inst) continue;
        for (RInstGenList& split : inst->SplitIGENs)
            if (split.Sample && split.Gens[gen::sampleID].Set)
                split.Gens[gen::sampleID].Amount = static_cast<int16_t>(split.Sample->Indx);
    }
}

void RelinkStereoSplits(RInstData& inst) {
    auto& splits = inst.SplitIGENs;
    // Old pairings are cleared in a pass of their own, because the pairing below reads Skip of
    // splits both before and after the current one.
    for (size_t s = 1; s < splits.size(); ++s) {
        splits[s].LinkedSample = nullptr;
        splits[s].Skip = splits[s].Sample ? 0 : 1;
    }
    for (size_t j = 1; j < splits.size(); ++j) {
        RSampleData* S = splits[j].Sample;
        // A split already taken as a partner has Skip set and does not start a pair itself.
        if (splits[j].Skip || !S || !S->SampleLink || !IsStereoChannel(*S)) continue;
        RSampleData* L = S->SampleLink;
        const uint16_t partnerType = S->SampleType == smpl::Right ? smpl::Left : smpl::Right;
        if (L->SampleType != partnerType || L->NumSamples != S->NumSamples || !NamedAsTyped(*S, *L))
            continue;
        for (size_t k = 1; k < splits.size(); ++k) {
            if (k == j || splits[k].Skip || splits[k].Sample != L) continue;
            // The partner is marked so that no later split takes it too. With splits left, left,
            // right, right of one sample pair, split 1 joins 3 and split 2 joins 4.
            splits[k].Skip = 1;
            splits[j].LinkedSample = L;
            break;
        }
    }
}

void RelinkStereoSplits(TSf2Riff& bank) {
    for (auto& inst : bank.AllInsts)
        if (inst) RelinkStereoSplits(*inst);
}

void ForgetSample(TSf2Riff& bank, const RSampleData* sample) {
    if (!sample) return;
    // Links go first, since RelinkStereoSplits below follows SampleLink and would otherwise reach
    // the sample being removed.
    for (auto& other : bank.AllSamples)
        if (other && other->SampleLink == sample) other->SampleLink = nullptr;
    for (auto& inst : bank.AllInsts) {
        if (!inst) continue;
        // Only instruments that used the sample are joined again. If the right half of a pair
        // goes, the left split loses its LinkedSample and plays alone, and the right split, now
        // without a sample, is skipped.
        bool played = false;
        for (RInstGenList& split : inst->SplitIGENs)
            if (split.Sample == sample || split.LinkedSample == sample) {
                if (split.Sample == sample) {
                    split.Sample = nullptr;
                    DropReference(split, gen::sampleID);
                }
                split.LinkedSample = nullptr;
                played = true;
            }
        // A partner that played along with the sample plays on its own.
        if (played) RelinkStereoSplits(*inst);
    }
    if (Selection().SelectedSample == sample) Selection().SelectedSample = nullptr;
}

void ForgetInstrument(TSf2Riff& bank, const RInstData* inst) {
    if (!inst) return;
    for (auto& preset : bank.AllPresets) {
        if (!preset) continue;
        for (RPresetLayersData& layer : preset->Layers)
            if (layer.Inst == inst) {
                layer.Inst = nullptr;
                DropReference(layer, gen::instrument);
            }
    }
    if (Selection().SelectedInstrument == inst) Selection().SelectedInstrument = nullptr;
}

// The set holds addresses, and the presets must still be in AllPresets or at least still
// allocated, so that no new preset can share an address with an old one.
void ForgetPresets(TSf2Riff& bank, const std::unordered_set<const void*>& presets) {
    for (TrackInfoRec& track : Song().TrackInfo)
        for (TProgsRec& prog : track.Progs) {
            if (prog.Sf2 != &bank || !presets.count(prog.PPreset)) continue;
            prog.PPreset = nullptr;
            // Presets in the set are passed over because they may still be in the list. If 0:5
            // exists twice and one goes, the track entry moves to the other.
            for (const auto& p : bank.AllPresets)
                if (p && !presets.count(p.get()) && p->Bank == prog.ArrBank &&
                    p->Preset == prog.ArrPreset) {
                    prog.PPreset = p.get();
                    break;
                }
        }
    if (presets.count(Selection().SelectedPreset)) Selection().SelectedPreset = nullptr;
}

} // namespace tv
