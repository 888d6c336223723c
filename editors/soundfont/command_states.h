// Which editor commands the selected slot and its focused node allow (EnableItems), and the
// slot list's item texts.
#pragma once
#include "core/shared_types.h"

#include <optional>
#include <string>

namespace tv {

class TSf2Riff;

struct EditorCommandStates {
    bool CloseSf2 = false;   // "Close Sf2", "&Close"
    bool NewItems = false;   // New Preset, New Instrument, Add Samples, copy/paste, purge ...
    bool Copy = false;       // both Copy items and the Copy button
    bool EditName = false;   // Edit name button and item
    bool NewSplits = false;  // New Instrument Splits, New Split, Arrange Splits
    bool NewLayer = false;   // New Layer, New Preset Layers
    bool Delete = false;     // Delete and the pop-up's Delete
    bool Save = false;       // Save, Save As, Snapshot
    bool NavPresets = false; // the navigation buttons; the pages follow them
    bool NavInstruments = false;
    bool NavSamples = false;
};

// The focused node of the slot's tree, with what EnableItems reads of it.
struct FocusedNode {
    TNodeType Type = nNone;
    int SLIndex = -1;
};

struct SlotContent {
    int Index = 0; // 0..3 bank tabs, 4 the folder browser
    bool HoldsBank = false;
    bool HasSamples = false, HasInstruments = false, HasPresets = false; // root children
};

EditorCommandStates EnableItems(bool enabled, const SlotContent& slot,
                                std::optional<FocusedNode> focused);

// What the tree's pop-up menu allows before it opens, for a slot holding a bank.
struct TreePopupFacts {
    TNodeType Focused = nNone;
    bool UnderPresetsRoot = false; // the focused node's parent is the Presets node
    bool HasSampleList = false, HasInstruments = false, HasPresets = false;
    bool HasInstrument = false; // a current instrument
    int InstrumentSplits = 0;   // its splits, the global one counted
};

struct TreePopupCommandStates {
    bool NewPresetAndInstrument = false; // also "Copy/paste Samples" and "Copy/paste Presets"
    bool CheckLRLinks = false;
    bool NewSplits = false;
    bool ArrangeSplits = false; // "Autosort Instrument Splits" follows it
    bool NewLayers = false;
    bool ChangeLayerInstrument = false;
    const char* RenameCaption = "Edit name";
};

// The pop-up's states with a bank in the slot.
TreePopupCommandStates PopupStatesWithBank(const TreePopupFacts& f);

// "%d: name [changed]" (slot counted from 1, name without folder and extension), "%d: empty";
// "???" when the bank has no readable name.
std::string SlotListText(int slot, const TSf2Riff* bank);

} // namespace tv
