/*
 * Prepares a paste: one pass counts the items by kind and drops those the focus cannot take, then
 * the counts are turned into the undo states to push. The counting has to come before
 * PasteCopyItems, which empties the list.
 */
#include "editors/soundfont/copy_paste_plan.h"

#include <utility>

namespace tv {

PasteCounts CountPasteItems(CopyList& items, TNodeType focus) {
    PasteCounts counts;
    // A focused split also stands for its instrument, and below a focused layer for its preset.
    const bool onInstrument = focus == nInstrument || focus == nSplit;
    const bool onPreset = focus == nPreset || focus == nLayer;
    // Taken by reference, because a dropped kind must be written back into the caller's list.
    for (CopyItem& item : items) {
        switch (item.Kind) {
        case nSample:
            ++counts.Samples;
            break;
        case nInstrument:
            ++counts.Instruments;
            break;
        case nPreset:
            ++counts.Presets;
            break;
        case nSplit:
            if (onInstrument)
                ++counts.Splits;
            else
                item.Kind = nNone;
            break;
        case nLayer:
            if (onPreset)
                ++counts.Layers;
            else
                item.Kind = nNone;
            break;
        default:
            item.Kind = nNone;
            break;
        }
    }
    return counts;
}

std::vector<TUndoActions> PasteUndoStates(const PasteCounts& counts) {
    std::vector<TUndoActions> states;
    const std::pair<int, TUndoActions> order[] = {
        {counts.Samples, TUndoActions::UndoNewSamples},
        {counts.Instruments, TUndoActions::UndoPasteInstr},
        {counts.Presets, TUndoActions::UndoPastePreset},
        {counts.Splits, TUndoActions::UndoEditInstr},
        {counts.Layers, TUndoActions::UndoEditPreset},
    };
    // One state per kind, however many items: 3 samples and 1 layer give UndoNewSamples, then
    // UndoEditPreset.
    for (const auto& [count, state] : order)
        if (count > 0) states.push_back(state);
    return states;
}

} // namespace tv
