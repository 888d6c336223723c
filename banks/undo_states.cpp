/*
 * Saves what a bank edit is about to change and puts it back on undo. SaveUndoState has to run
 * before the edit, since it copies the bank as it stands; it pushes a record on bank.UndoStates,
 * and RestoreUndoState applies the newest one and pops it. An action saves either whole lists,
 * chosen by AllListsOf, or one selected object, whose position in the bank is noted with it. Whole
 * lists are swapped in as new objects, while a single object is overwritten in place. Pointers
 * between presets, instruments and samples are therefore brought up to date after a restore.
 */
#include "banks/undo_states.h"

#include "banks/edit_gate.h"
#include "banks/sample_ops.h"
#include "banks/selection.h"
#include "banks/zone_references.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <exception>
#include <unordered_map>
#include <unordered_set>

namespace tv {

namespace {

using A = TUndoActions;

// Compares addresses without reading item, so a selection that belongs to another bank is simply
// not found. Null is never listed, even if the list has empty entries.
template <class T> bool Listed(const std::vector<std::unique_ptr<T>>& list, const T* item) {
    if (!item) return false;
    for (const auto& p : list)
        if (p.get() == item) return true;
    return false;
}

// What an action saves and restores.
struct Parts {
    bool presets = false, insts = false, samples = false;
};

// SaveCopies and Restore both go by this table, so a record is restored with the same lists it was
// saved with. Actions on a single object end in the default with no list at all; note that
// UndoEditSamples saves the whole list but UndoEditSample does not.
Parts AllListsOf(A action) {
    switch (action) {
    case A::UndoAll:
    case A::UndoPastePreset:
        return {true, true, true};
    case A::UndoNewPreset:
    case A::UndoDelPreset:
        return {true, false, false};
    case A::UndoPasteInstr:
    case A::UndoPurgeUnused:
        return {false, true, true};
    case A::UndoNewInstr:
    case A::UndoDelInstr:
    case A::UndoEditAllInstr:
        return {false, true, false};
    case A::UndoNewSamples:
    case A::UndoDelSample:
    case A::UndoEditSamples:
        return {false, false, true};
    default:
        return {};
    }
}

// What a preset copy takes besides its layers. GigaSampler presets sound by their dimensions:
// every copy keeps them.
void CopyPresetValues(RPresetData& to, const RPresetData& from) {
    // Serves both directions, bank to copy and copy to bank. A new preset field that undo has to
    // bring back must be added here; Sf2 and Layers are left to the callers.
    to.PresetName = from.PresetName;
    to.Bank = from.Bank;
    to.Preset = from.Preset;
    to.PChanged = from.PChanged;
    to.PresetVolume = from.PresetVolume;
    to.DimKeyboard_lo = from.DimKeyboard_lo;
    to.DimKeyboard_hi = from.DimKeyboard_hi;
    to.DimKeyboard_now = from.DimKeyboard_now;
    to.DimModWheel_now = from.DimModWheel_now;
    to.DimBreath_now = from.DimBreath_now;
    to.DimChannelaftertouch_now = from.DimChannelaftertouch_now;
    to.hasGigaDims = from.hasGigaDims;
    to.useGigaDims = from.useGigaDims;
}

std::unique_ptr<RPresetData> CopyPreset(TSf2Riff& bank, RPresetData& p) {
    auto copy = std::make_unique<RPresetData>();
    copy->Sf2 = &bank;
    CopyPresetValues(*copy, p);
    // Sets numMods from the real list length in the bank's own layers before they are copied,
    // which is why p is not const. A layer with 3 entries in Mods gets numMods 3 on both sides.
    for (RPresetLayersData& layer : p.Layers)
        layer.numMods = static_cast<uint16_t>(layer.Mods.size());
    copy->Layers = p.Layers;
    return copy;
}

// The INFO texts and version an undo state keeps (between a bank and a state).
template <class To, class From> void CopyInfo(To& to, const From& from) {
    to.ISNG = from.ISNG;
    to.INAM = from.INAM;
    to.ICOP = from.ICOP;
    to.ICRD = from.ICRD;
    to.ICMT = from.ICMT;
    to.IENG = from.IENG;
    to.ifil = from.ifil;
}

std::unique_ptr<RInstData> CopyInstrument(TSf2Riff& bank, const RInstData& inst, bool samples) {
    auto copy = std::make_unique<RInstData>();
    copy->Sf2 = &bank;
    copy->IIndx = inst.IIndx;
    copy->IName = inst.IName;
    copy->IChanged = inst.IChanged;
    copy->SplitIGENs = inst.SplitIGENs;
    for (RInstGenList& split : copy->SplitIGENs) {
        split.numMods = static_cast<uint16_t>(split.Mods.size());
        // Without samples the copy holds no sample addresses; the generator values, sampleID among
        // them, are copied in either case.
        if (!samples) split.Sample = split.LinkedSample = nullptr;
    }
    return copy;
}

// The header and file record of a sample; with data, the wave values it holds only in memory.
std::unique_ptr<RSampleData> CopySample(const RSampleData& s, bool withData) {
    auto copy = std::make_unique<RSampleData>();
    CopySampleData(*copy, s);
    copy->Indx = s.Indx;
    // The wave is duplicated, so later changes to the bank's values don't reach the copy. A sample
    // whose wave is unchanged gets a copy without one.
    if (withData && s.wChanged && s.Wave()) copy->SetWave(std::make_unique<TWaveArr>(*s.Wave()));
    return copy;
}

void SavePresets(TSf2Riff& bank, TSf2UndoRecord& rec) {
    rec.numPresets = static_cast<int32_t>(bank.AllPresets.size());
    // An empty entry is saved as an empty entry, which keeps positions in the copy equal to those
    // in the bank.
    for (auto& p : bank.AllPresets)
        rec.UPresets.push_back(p ? CopyPreset(bank, *p) : nullptr);
}

void SaveInsts(TSf2Riff& bank, TSf2UndoRecord& rec) {
    rec.numInsts = static_cast<int32_t>(bank.AllInsts.size());
    for (auto& inst : bank.AllInsts) {
        rec.UInsts.push_back(inst ? CopyInstrument(bank, *inst, true) : nullptr);
        // InstOrigins runs parallel to UInsts: entry i is the address that copy i was made from,
        // null for an empty entry.
        rec.InstOrigins.push_back(inst.get());
    }
}

void SaveSamples(TSf2Riff& bank, TSf2UndoRecord& rec) {
    std::unordered_map<const RSampleData*, RSampleData*> copyOf;
    for (auto& s : bank.AllSamples) {
        rec.UAllSamples.push_back(s ? CopySample(*s, true) : nullptr);
        rec.SampleOrigins.push_back(s.get());
        if (s) copyOf[s.get()] = rec.UAllSamples.back().get();
    }
    // Links need a second pass because a partner may come later in the list: when sample 0 links
    // to sample 1, the copy of 1 doesn't exist yet while 0 is copied. Afterwards copies link to
    // copies, and a partner outside this bank's list becomes null.
    for (auto& copy : rec.UAllSamples)
        if (copy && copy->SampleLink) {
            auto it = copyOf.find(copy->SampleLink);
            copy->SampleLink = it == copyOf.end() ? nullptr : it->second;
        }
}

void SaveCopies(TSf2Riff& bank, TSf2UndoRecord& rec) {
    const TBankSelection& sel = Selection();
    const Parts lists = AllListsOf(rec.UndoAction);
    const bool instsFirst =
        rec.UndoAction == A::UndoPasteInstr || rec.UndoAction == A::UndoPurgeUnused;
    if (lists.insts && instsFirst) SaveInsts(bank, rec);
    if (lists.samples) SaveSamples(bank, rec);
    if (lists.insts && !instsFirst) SaveInsts(bank, rec);
    if (lists.presets) SavePresets(bank, rec);
    // The single-object cases dereference the selection unchecked; SaveUndoState has made sure
    // before that it lies in this bank. Here numPresets and numInsts hold a position, not a count:
    // editing the third preset stores 2. A sample needs neither, as its copy carries Indx.
    switch (rec.UndoAction) {
    case A::UndoEditInfo:
        CopyInfo(rec, bank);
        break;
    case A::UndoEditPreset:
    case A::UndoEditLayer:
        for (size_t i = 0; i < bank.AllPresets.size(); ++i)
            if (bank.AllPresets[i].get() == sel.SelectedPreset)
                rec.numPresets = static_cast<int32_t>(i);
        rec.UPresets.push_back(CopyPreset(bank, *sel.SelectedPreset));
        break;
    case A::UndoEditInstr:
    case A::UndoEditSplit:
        for (size_t i = 0; i < bank.AllInsts.size(); ++i)
            if (bank.AllInsts[i].get() == sel.SelectedInstrument)
                rec.numInsts = static_cast<int32_t>(i);
        rec.UInsts.push_back(CopyInstrument(bank, *sel.SelectedInstrument, false));
        break;
    case A::UndoEditSample:
        rec.UAllSamples.push_back(CopySample(*sel.SelectedSample, false));
        break;
    default:
        break;
    }
}

template <class T> std::unordered_set<const void*> Addresses(const std::vector<T>& list) {
    std::unordered_set<const void*> set;
    for (const auto& item : list)
        set.insert(item.get());
    return set;
}

// Position of the copy made from each object of the current list.
std::unordered_map<const void*, int16_t> CopyPositions(const std::vector<const void*>& origins) {
    // With origins A, B, C the map gives C the position 2, which is also where its copy stands in
    // the saved list.
    std::unordered_map<const void*, int16_t> at;
    for (size_t i = 0; i < origins.size(); ++i)
        if (origins[i]) at[origins[i]] = static_cast<int16_t>(i);
    return at;
}

void RestorePresets(TSf2Riff& bank, TSf2UndoRecord& rec) {
    std::vector<std::unique_ptr<RPresetData>> old = std::move(bank.AllPresets);
    // The replaced presets live on in old until the function returns, so ForgetPresets gets their
    // addresses before any of them is freed.
    bank.AllPresets = std::move(rec.UPresets);
    ForgetPresets(bank, Addresses(old));
}

// keepPresets: the presets stay, so their layers are pointed at the copies of what they played.
void RestoreInsts(TSf2Riff& bank, TSf2UndoRecord& rec, bool keepPresets) {
    TBankSelection& sel = Selection();
    const bool selectedHere = Listed(bank.AllInsts, sel.SelectedInstrument);
    // The index has to be read now, as the selected instrument is destroyed along with the old
    // list.
    const size_t selectedIndex = selectedHere ? sel.SelectedInstrument->IIndx : 0;
    if (keepPresets) {
        const auto at = CopyPositions(rec.InstOrigins);
        for (auto& preset : bank.AllPresets)
            for (int l = 1; preset && l < preset->numLayers(); ++l) {
                RPresetLayersData& layer = preset->Layers[size_t(l)];
                auto it = at.find(layer.Inst);
                // Redirects the layer by number, not by pointer. If B was deleted from A, B, C, a
                // layer playing C is set to 2 again, its position in the saved list. An instrument
                // that wasn't there at saving has no entry, and its layer keeps its amount.
                if (layer.Inst && it != at.end()) layer.Gens[gen::instrument].Amount = it->second;
            }
    }
    std::vector<std::unique_ptr<RInstData>> old = std::move(bank.AllInsts);
    bank.AllInsts = std::move(rec.UInsts);
    // The selection moves to the restored instrument at the same index, or to none when the saved
    // list is shorter. A selection in another bank is left alone.
    if (selectedHere)
        sel.SelectedInstrument =
            selectedIndex < bank.AllInsts.size() ? bank.AllInsts[selectedIndex].get() : nullptr;
}

// keepInsts: the instruments stay, so their splits are pointed at the copies of their samples.
void RestoreSamples(TSf2Riff& bank, TSf2UndoRecord& rec, bool keepInsts) {
    if (keepInsts) {
        const auto at = CopyPositions(rec.SampleOrigins);
        for (auto& inst : bank.AllInsts)
            for (int s = 1; inst && s < inst->numSplits(); ++s) {
                RInstGenList& split = inst->SplitIGENs[size_t(s)];
                auto it = at.find(split.Sample);
                // Same method as for the layers: the split gets the position of the copy made from
                // the sample it plays.
                if (split.Sample && it != at.end()) split.Gens[gen::sampleID].Amount = it->second;
            }
    }
    std::vector<std::unique_ptr<RSampleData>> old = std::move(bank.AllSamples);
    bank.AllSamples = std::move(rec.UAllSamples);
    bank.SampleChunkSize = rec.SampleChunkSize;
    bank.SampleFPos = rec.SampleFPos;
    // The selected sample is dropped if it was one of the replaced objects, since it is freed on
    // return.
    if (Addresses(old).count(Selection().SelectedSample)) Selection().SelectedSample = nullptr;
}

template <class T> bool PositionExists(const std::vector<std::unique_ptr<T>>& list, int position) {
    // The sign is tested before the cast, which would turn -1 into a huge index. An empty entry
    // counts as missing.
    return position >= 0 && size_t(position) < list.size() && list[size_t(position)];
}

// Guards the restore of single objects, which index the bank's list without a check of their own.
// Whole-list actions and UndoEditInfo depend on no position and pass.
bool SelectedPositionExists(const TSf2Riff& bank, const TSf2UndoRecord& rec) {
    switch (rec.UndoAction) {
    case A::UndoEditPreset:
    case A::UndoEditLayer:
        return !rec.UPresets.empty() && PositionExists(bank.AllPresets, rec.numPresets);
    case A::UndoEditInstr:
    case A::UndoEditSplit:
        return !rec.UInsts.empty() && PositionExists(bank.AllInsts, rec.numInsts);
    case A::UndoEditSample:
        return !rec.UAllSamples.empty() &&
               PositionExists(bank.AllSamples, rec.UAllSamples.front()->Indx);
    default:
        return true;
    }
}

void RestoreSelPreset(TSf2Riff& bank, TSf2UndoRecord& rec) {
    // The preset object itself stays and gets the saved contents, so pointers to it, such as
    // SelectedPreset, remain valid.
    RPresetData& p = *bank.AllPresets[size_t(rec.numPresets)];
    RPresetData& copy = *rec.UPresets.front();
    CopyPresetValues(p, copy);
    p.Layers = std::move(copy.Layers);
    for (RPresetLayersData& layer : p.Layers)
        layer.numMods = static_cast<uint16_t>(layer.Mods.size());
}

bool RestoreSelInstr(TSf2Riff& bank, TSf2UndoRecord& rec) {
    RInstData& inst = *bank.AllInsts[size_t(rec.numInsts)];
    RInstData& copy = *rec.UInsts.front();
    // A different IIndx means the position no longer holds the instrument that was saved; it is
    // left untouched.
    if (inst.IIndx != copy.IIndx) {
        MessageDlg("Error in RestoreSelInstr", DlgType::Error, mbOK);
        return false;
    }
    inst.IName = copy.IName;
    inst.IChanged = copy.IChanged;
    inst.SplitIGENs = std::move(copy.SplitIGENs);
    return true;
}

void RestoreSelSample(TSf2Riff& bank, TSf2UndoRecord& rec) {
    const RSampleData& copy = *rec.UAllSamples.front();
    // The sample's position comes from the copy's Indx, which SelectedPositionExists has checked
    // against the list.
    RSampleData& s = *bank.AllSamples[copy.Indx];
    CopySampleData(s, copy);
    // The partner noted with the copy may have gone since.
    if (!SampleInBank(bank, s.SampleLink)) s.SampleLink = nullptr;
}

// Puts the record back into the bank; false when nothing was taken.
bool Restore(TSf2Riff& bank, TSf2UndoRecord& rec) {
    const Parts lists = AllListsOf(rec.UndoAction);
    // A list that is not restored keeps its objects, and these must be pointed at the restored
    // ones. For UndoPurgeUnused samples and instruments are both replaced, so no split is
    // redirected, but the layers of the remaining presets are.
    if (lists.samples) RestoreSamples(bank, rec, !lists.insts);
    if (lists.insts) RestoreInsts(bank, rec, !lists.presets);
    if (lists.presets) RestorePresets(bank, rec);
    switch (rec.UndoAction) {
    case A::UndoEditInfo:
        CopyInfo(bank, rec);
        return true;
    case A::UndoEditPreset:
    case A::UndoEditLayer:
        RestoreSelPreset(bank, rec);
        return true;
    case A::UndoEditInstr:
    case A::UndoEditSplit:
        return RestoreSelInstr(bank, rec);
    case A::UndoEditSample:
        RestoreSelSample(bank, rec);
        return true;
    default:
        return true;
    }
}

} // namespace

bool SaveUndoState(TSf2Riff& bank, TUndoActions action) {
    const TBankSelection& sel = Selection();
    // Single-object actions need their selection in this very bank; if it isn't there, no state is
    // pushed and the caller gets false.
    switch (action) {
    case A::UndoEditPreset:
    case A::UndoEditLayer:
        if (!Listed(bank.AllPresets, sel.SelectedPreset)) return false;
        break;
    case A::UndoEditInstr:
    case A::UndoEditSplit:
        if (!Listed(bank.AllInsts, sel.SelectedInstrument)) return false;
        break;
    case A::UndoEditSample:
        // A sample of another bank would be restored over this bank's sample at its position.
        if (!SampleInBank(bank, sel.SelectedSample)) return false;
        break;
    default:
        break;
    }
    bank.UndoStates.emplace_back();
    TSf2UndoRecord& rec = bank.UndoStates.back();
    rec.UndoAction = action;
    try {
        SaveCopies(bank, rec);
    } catch (const std::exception& e) {
        ods("SaveUndoState: %s", e.what());
        // Copying may fail halfway, for example when memory runs out. The partly filled record is
        // removed so that it can't be restored later.
        bank.UndoStates.pop_back();
        MessageDlg("Mission failed. Could not create undo data structure!", DlgType::Error, mbOK);
        return false;
    }
    // Noted for each action, though only RestoreSamples puts the two values back.
    rec.SampleChunkSize = bank.SampleChunkSize;
    rec.SampleFPos = bank.SampleFPos;
    return true;
}

bool RestoreUndoState(TSf2Riff& bank) {
    if (bank.UndoStates.empty() || BankEditsLocked("RestoreUndoState")) return false;
    TSf2UndoRecord& rec = bank.UndoStates.back();
    // Checked before anything is changed. On failure the bank stays as it is and the state remains
    // on the stack.
    if (!SelectedPositionExists(bank, rec)) {
        ods("RestoreUndoState: the saved position of action %d no longer exists",
            static_cast<int>(rec.UndoAction));
        return false;
    }
    const bool restored = Restore(bank, rec);
    // Restoring leaves old addresses behind: a preset that stayed still has the replaced
    // instrument in layer.Inst, with just its generator amount corrected. These calls must
    // therefore follow a restore before anything uses such pointers.
    Update_iSampleData(bank);
    Update_instData(bank);
    RelinkStereoSplits(bank);
    // The state is used up whatever Restore returned. rec refers into UndoStates and is invalid
    // from here on.
    bank.UndoStates.pop_back();
    return restored;
}

// Drops the newest state without applying it, leaving the bank's lists as they are. Returns false
// when there is none or edits are locked.
bool DeleteLastUndoState(TSf2Riff& bank) {
    if (bank.UndoStates.empty() || BankEditsLocked("DeleteLastUndoState")) return false;
    bank.UndoStates.pop_back();
    return true;
}

} // namespace tv
