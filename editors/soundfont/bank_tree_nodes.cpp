/*
 * Turns a bank's samples, instruments and presets into node lists for a tree. Each builder skips
 * empty slots, fills the nodes with text and plain pointers into the bank, and then sorts the top
 * level; children stay in zone or layer order. The nodes own none of the objects they point to, so
 * a list must not be used after those objects are gone.
 */
#include "editors/soundfont/bank_tree_nodes.h"

#include "banks/sf2_riff.h"
#include "platform/format.h"
#include "platform/text_codec.h"

#include <algorithm>

namespace tv {
namespace {

// The Windows-1252 bytes become UTF-8 before case folding, so accented letters are folded as
// characters. A name no longer than from yields an empty key, as substr would throw for a start
// past the end.
std::string SortKey(const std::string& name, size_t from) {
    return FoldCase(Cp1252ToUtf8(name.size() > from ? std::string_view(name).substr(from) : ""));
}

// The stable sort keeps nodes with equal keys in the order of the bank.
template <typename Less> void SortNodes(std::vector<TBankNode>& nodes, Less less) {
    std::stable_sort(nodes.begin(), nodes.end(),
                     [&](const TBankNode& a, const TBankNode& b) { return less(a.Data, b.Data); });
}

} // namespace

bool CompareNodeNames(const TTreeData& a, const TTreeData& b) {
    return SortKey(a.Name, 0) < SortKey(b.Name, 0);
}

bool ComparePresetNames(const TTreeData& a, const TTreeData& b) {
    // For "000:005 = Piano" the compared text is "Piano".
    return SortKey(a.Name, 10) < SortKey(b.Name, 10);
}

std::string PresetNodeText(const RPresetData& preset) {
    return Format("%.3d:%.3d = ", preset.Bank, preset.Preset) + preset.PresetName;
}

std::string LayerNodeText(int layer, const RInstData* inst) {
    if (layer == 0) return "Global";
    return inst ? inst->IName : "Empty - remove!!";
}

std::vector<TBankNode> BuildSampleNodes(const TSf2Riff& bank, bool alphaSort) {
    std::vector<TBankNode> nodes;
    nodes.reserve(bank.AllSamples.size());
    for (size_t i = 0; i < bank.AllSamples.size(); ++i) {
        RSampleData* sd = bank.AllSamples[i].get();
        if (!sd) continue;
        // The index is the slot in AllSamples, not the place in the node list, so it still holds
        // after skipped slots and sorting.
        nodes.push_back({{nSample, sd->SName, int32_t(i), sd, nullptr, nullptr}, {}});
    }
    if (alphaSort) SortNodes(nodes, CompareNodeNames);
    return nodes;
}

std::vector<TBankNode> BuildInstrumentNodes(const TSf2Riff& bank, bool alphaSort) {
    std::vector<TBankNode> nodes;
    nodes.reserve(bank.AllInsts.size());
    for (const auto& owned : bank.AllInsts) {
        RInstData* inst = owned.get();
        if (!inst) continue;
        // Instrument and preset nodes carry -1 as index and are told apart by their pointer.
        TBankNode node{{nInstrument, inst->IName, -1, nullptr, inst, nullptr}, {}};
        node.Children.reserve(inst->SplitIGENs.size());
        for (int z = 0; z < inst->numSplits(); ++z) {
            const RSampleData* sample = inst->SplitIGENs[size_t(z)].Sample;
            std::string text = z == 0 ? "Global" : sample ? sample->SName : "UNK?";
            // A split node carries its instrument and zone number; its sample pointer stays null
            // even when the text is a sample's name.
            node.Children.push_back({{nSplit, std::move(text), z, nullptr, inst, nullptr}, {}});
        }
        nodes.push_back(std::move(node));
    }
    if (alphaSort) SortNodes(nodes, CompareNodeNames);
    return nodes;
}

std::vector<TBankNode> BuildPresetNodes(const TSf2Riff& bank, bool withLayers, bool alphaSort) {
    std::vector<TBankNode> nodes;
    nodes.reserve(bank.AllPresets.size());
    for (const auto& owned : bank.AllPresets) {
        RPresetData* preset = owned.get();
        if (!preset) continue;
        TBankNode node{{nPreset, PresetNodeText(*preset), -1, nullptr, nullptr, preset}, {}};
        if (withLayers)
            for (int l = 0; l < preset->numLayers(); ++l) {
                RInstData* inst = preset->Layers[size_t(l)].Inst;
                // The global layer is kept without an instrument, other layers are not. Children
                // keep their real layer number: with layer 2 empty, the numbers run 0, 1, 3.
                if (l > 0 && !inst) continue;
                node.Children.push_back(
                    {{nLayer, LayerNodeText(l, inst), l, nullptr, inst, preset}, {}});
            }
        nodes.push_back(std::move(node));
    }
    // The unsorted case still needs a sort: the zero-padded numbers make text order match numeric
    // order, "000:010" coming before "000:100".
    if (alphaSort)
        SortNodes(nodes, ComparePresetNames);
    else
        SortNodes(nodes, CompareNodeNames);
    return nodes;
}

} // namespace tv
