/*
 * Turns tree nodes into copy items that hold no pointers, and finds the objects again when they
 * are pasted. MakeCopyItem records a position or bank:program with the name; ResolveCopyItem looks
 * in the same place and accepts the object only if the name still matches. Both answer none
 * instead of a partly filled result.
 */
#include "editors/soundfont/copy_paste_items.h"

#include "banks/sf2_pool.h"
#include "banks/sf2_riff.h"

namespace tv {
namespace {

template <class T> int PositionOf(const std::vector<std::unique_ptr<T>>& list, const T* object) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == object) return int(i);
    return -1;
}

// A position outside the list gives null, including the -1 of an item that never had one.
template <class T> T* At(const std::vector<std::unique_ptr<T>>& list, int position) {
    return position >= 0 && size_t(position) < list.size() ? list[size_t(position)].get() : nullptr;
}

RPresetData* PresetAt(const TSf2Riff& bank, int bankNumber, int program) {
    for (const auto& p : bank.AllPresets)
        if (p && p->Bank == bankNumber && p->Preset == program) return p.get();
    return nullptr;
}

} // namespace

// Each case looks for the node's object in the bank's list by address before reading its name or
// numbers, so a node whose object has left the bank is turned down without being read.
std::optional<CopyItem> MakeCopyItem(const TSf2Riff& bank, const TTreeData& node) {
    CopyItem item;
    item.Kind = node.iType;
    item.Path = PoolPath(bank.FileName);
    switch (node.iType) {
    case nSample:
        item.Sample = PositionOf(bank.AllSamples, node.SD);
        if (item.Sample < 0) return std::nullopt;
        item.Name = node.SD->SName;
        return item;
    case nInstrument:
    case nSplit:
        item.Instrument = PositionOf(bank.AllInsts, node.Inst);
        if (item.Instrument < 0) return std::nullopt;
        item.Name = node.Inst->IName;
        if (node.iType == nSplit) {
            if (node.SLIndex < 0 || node.SLIndex >= node.Inst->numSplits()) return std::nullopt;
            item.Number = node.SLIndex;
        }
        return item;
    case nPreset:
    case nLayer:
        // The position is only a check here. The item keeps bank:program, so a change in the order
        // of the presets does not lose it.
        if (PositionOf(bank.AllPresets, node.Prst) < 0) return std::nullopt;
        item.Bank = node.Prst->Bank;
        item.Program = node.Prst->Preset;
        item.Name = node.Prst->PresetName;
        if (node.iType == nLayer) {
            if (node.SLIndex < 0 || node.SLIndex >= node.Prst->numLayers()) return std::nullopt;
            item.Number = node.SLIndex;
        }
        return item;
    default:
        return std::nullopt;
    }
}

// Needs no open bank and checks nothing; whether the preset exists is found out in
// ResolveCopyItem.
CopyItem PresetCopyItem(const std::string& path, int bank, int program, const std::string& name) {
    CopyItem item;
    item.Kind = nPreset;
    item.Path = PoolPath(path);
    item.Bank = bank;
    item.Program = program;
    item.Name = name;
    return item;
}

std::optional<CopySource> ResolveCopyItem(TSf2Riff& bank, const CopyItem& item) {
    CopySource source;
    source.Number = item.Number;
    switch (item.Kind) {
    case nSample:
        source.Sample = At(bank.AllSamples, item.Sample);
        // The name guards the position: if sample 5 was removed and another moved up to 5, the
        // differing name drops the item.
        if (!source.Sample || source.Sample->SName != item.Name) return std::nullopt;
        return source;
    case nInstrument:
    case nSplit:
        source.Instrument = At(bank.AllInsts, item.Instrument);
        if (!source.Instrument || source.Instrument->IName != item.Name) return std::nullopt;
        if (item.Kind == nSplit &&
            (item.Number < 0 || item.Number >= source.Instrument->numSplits()))
            return std::nullopt;
        return source;
    case nPreset:
    case nLayer:
        source.Preset = PresetAt(bank, item.Bank, item.Program);
        if (!source.Preset || source.Preset->PresetName != item.Name) return std::nullopt;
        if (item.Kind == nLayer) {
            // The preset may have lost layers since the copy.
            if (item.Number < 0 || item.Number >= source.Preset->numLayers()) return std::nullopt;
            // This may be null for a layer without an instrument; the layer paste tests for it.
            source.Instrument = source.Preset->Layers[size_t(item.Number)].Inst;
        }
        return source;
    default:
        return std::nullopt;
    }
}

} // namespace tv
