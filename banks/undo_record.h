// One undo state of a bank: the action it undoes and copies of what that action changes. A bank
// keeps its states in TSf2Riff::UndoStates; banks/undo_states.h pushes, restores and drops them.
#pragma once
#include "banks/sf2_model.h"
#include "banks/sf2_records.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tv {

enum class TUndoActions : uint8_t {
    UndoAll = 0,
    UndoPastePreset = 1,
    UndoNewPreset = 2,
    UndoPasteInstr = 3,
    UndoNewInstr = 4,
    UndoNewSamples = 5,
    UndoDelPreset = 6,
    UndoDelInstr = 7,
    UndoDelSample = 8,
    UndoPurgeUnused = 9,
    UndoEditInfo = 10,
    UndoEditPreset = 11,
    UndoEditInstr = 12,
    UndoEditSamples = 13,
    UndoEditSample = 14,
    UndoEditSplit = 15,
    UndoEditLayer = 16,
    UndoEditAllInstr = 17,
};

struct TSf2UndoRecord {
    TUndoActions UndoAction = TUndoActions::UndoAll;
    std::string ISNG, INAM, ICOP, ICRD, ICMT, IENG;
    sfVersion ifil;
    // Presets (instruments) saved, or for the selected one its position in the bank's list.
    int32_t numPresets = 0;
    int32_t numInsts = 0;
    // Copies owned by the state until it is restored or dropped; empty when not saved.
    std::vector<std::unique_ptr<RPresetData>> UPresets;
    std::vector<std::unique_ptr<RInstData>> UInsts;
    std::vector<std::unique_ptr<RSampleData>> UAllSamples;
    int64_t SampleChunkSize = 0;
    int64_t SampleFPos = 0;
    // The objects the instrument and sample copies were made from (compared, never read), so
    // that zones the restore keeps can find the copies of what they played.
    std::vector<const void*> InstOrigins;
    std::vector<const void*> SampleOrigins;
};

} // namespace tv
