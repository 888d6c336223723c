// The editor's copy list: what Copy recorded for a later Paste. An item holds no pointer into a
// bank but the identity of the object (the bank file's normalised path, its kind, bank:program,
// instrument and sample positions, split or layer number, and its name as a check), so a bank
// closed, saved and reopened, or edited in between, never leaves the list pointing at freed
// objects: Paste finds the object again, or drops the item.
#pragma once
#include "core/shared_types.h"

#include <optional>
#include <string>
#include <vector>

namespace tv {

class TSf2Riff;

struct CopyItem {
    TNodeType Kind = nNone;      // nSample, nInstrument, nPreset, nSplit or nLayer; nNone: dropped
    std::string Path;            // the bank file, as PoolPath gives it
    int Bank = -1, Program = -1; // presets and layers
    int Instrument = -1;         // position in the instrument list (instruments and splits)
    int Sample = -1;             // position in the sample list
    int Number = -1;             // split or layer number
    std::string Name;            // the preset's, instrument's or sample's name when copied
};

using CopyList = std::vector<CopyItem>;

// The objects an item stands for in a bank; null members where the kind has none.
struct CopySource {
    RSampleData* Sample = nullptr;
    RInstData* Instrument = nullptr;
    RPresetData* Preset = nullptr;
    int Number = -1;
};

// The item for a tree node of bank; none for branch nodes, folders and nodes whose object is
// not (or no longer) in the bank.
std::optional<CopyItem> MakeCopyItem(const TSf2Riff& bank, const TTreeData& node);
// The item for preset bank:program of the file at path (the folder browser's "Copy preset").
CopyItem PresetCopyItem(const std::string& path, int bank, int program, const std::string& name);
// The item's objects found again in bank (the one holding the item's file); none when the
// object is gone, renumbered or renamed since the copy.
std::optional<CopySource> ResolveCopyItem(TSf2Riff& bank, const CopyItem& item);

} // namespace tv
