// Paste: every item of the copy list into the target bank, in list order, each item removed
// whatever happens to it. The source of an item is the open bank holding its file, else the
// file opened as a temporary bank and freed after the item.
#pragma once
#include "editors/soundfont/copy_paste_items.h"

#include <functional>
#include <string>

namespace tv {

struct PasteTarget {
    TSf2Riff* Bank = nullptr;
    RInstData* Instrument = nullptr; // the focused instrument (split items)
    RPresetData* Preset = nullptr;   // the focused preset (layer items)
};

// The bank of an open slot showing the file at a normalised path, or null.
using OpenBankLookup = std::function<TSf2Riff*(const std::string& path)>;
// Runs one write to the target bank through the editor's bank-edit gate.
using BankWrite = std::function<void(const std::function<void()>&)>;

// What the paste made, for going to it afterwards.
struct PasteOutcome {
    int Pasted = 0;                          // items that made something
    RInstData* Instrument = nullptr;         // the last instrument pasted
    int PresetBank = -1, PresetProgram = -1; // the last preset made
    RPresetData* Preset = nullptr;           // that preset, looked up again
};

// Pastes and empties items (counted first: see CountPasteItems).
PasteOutcome PasteCopyItems(CopyList& items, const PasteTarget& target,
                            const OpenBankLookup& openBank, const BankWrite& write);

} // namespace tv
