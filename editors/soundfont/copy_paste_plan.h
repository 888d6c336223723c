// Paste's counting pass: which items of the copy list can be pasted at the target tree's focus
// (a split needs a focused instrument, a layer a focused preset), how many of each kind, and
// the undo states the paste pushes first, one per kind present.
#pragma once
#include "banks/undo_record.h"
#include "editors/soundfont/copy_paste_items.h"

#include <vector>

namespace tv {

struct PasteCounts {
    int Samples = 0, Instruments = 0, Presets = 0, Splits = 0, Layers = 0;
    int Total() const { return Samples + Instruments + Presets + Splits + Layers; }
};

// Counts the items; a split without a focused instrument and a layer without a focused preset
// become nNone (dropped by the paste). focus: the kind of the target tree's focused node.
PasteCounts CountPasteItems(CopyList& items, TNodeType focus);

// The undo states in the order they are pushed: samples, instruments, presets, splits, layers.
std::vector<TUndoActions> PasteUndoStates(const PasteCounts& counts);

} // namespace tv
