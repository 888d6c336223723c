// Copying whole presets from one bank into another: the free bank:program found for the copy
// (asking the user when told to), the layers' instruments reused or copied once each, and the
// layers' generators and modulators carried over.
#pragma once
#include "banks/sf2_riff.h"

#include <functional>
#include <vector>

namespace tv {

// How a bank:program already taken in the target is resolved.
namespace collide {
enum : int {
    NextPreset = 1, // "Use next free Preset"
    NextBank = 6,   // "Use next free Bank"
    Ask = 7,        // "Ask what to do"
};
} // namespace collide

// Outcome of one copy, in the count the copy loops add up.
namespace copied {
enum : int {
    Stopped = -2, // aborted, or the bank numbers ran out: the caller ends its loop
    Skipped = -1, // the user chose to skip this preset
    Nothing = 0,
    One = 1,
};
} // namespace copied

// Answers that hold for the rest of the program's run.
struct PresetCopyAnswers {
    bool PresetSlotsYesToAll = false; // Yes to All to the exhausted preset numbers question
};

// Runs the edits inside the bank-edit gate of the caller (plain call when empty).
using BankWriteGate = std::function<void(const std::function<void()>&)>;

// The bank:program a copy of the source goes to, asking in collide::Ask mode; count is set to
// copied::Nothing when found, else Skipped or Stopped.
struct PresetSlot {
    int Bank = 0;
    int Program = 0;
};
PresetSlot FindCopySlot(const TSf2Riff& target, const RPresetData& source, int mode,
                        PresetCopyAnswers& answers, int& count);

// For each layer of the source (entry 0, the global layer, unused): the target instrument it
// plays when one is reused, else whether it gets a copy of its own or shares the copy made for
// an earlier layer.
struct LayerPlan {
    RInstData* Use = nullptr; // identical instrument of the target
    bool Copy = false;        // this layer's source instrument is copied
    int SharesWith = -1;      // the earlier layer whose copy it plays
};
std::vector<LayerPlan> PlanPresetLayers(TSf2Riff& target, const RPresetData& source,
                                        bool reuseInstruments);

// Copies source into target at a free bank:program: its global layer, then one layer per
// source layer playing the planned instrument. Returns the new preset (looked up again) or
// null; count as in `copied`.
RPresetData* CopyPresetInto(TSf2Riff& target, RPresetData& source, bool reuseSamples, int& count,
                            bool reuseInstruments, int mode, PresetCopyAnswers& answers,
                            const BankWriteGate& write = {});

// Copies each preset in order until one ends the run (copied::Stopped); last is the last preset
// made (null when none). Returns how many were copied.
struct PresetCopyRun {
    bool ReuseSamples = true;
    bool ReuseInstruments = true;
    int Mode = collide::NextPreset;
};
int CopyPresetList(TSf2Riff& target, const std::vector<RPresetData*>& presets,
                   const PresetCopyRun& run, PresetCopyAnswers& answers, RPresetData*& last,
                   const BankWriteGate& write = {});

} // namespace tv
