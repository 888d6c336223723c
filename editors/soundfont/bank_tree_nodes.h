// The node lists of a bank's tree branches: samples; instruments with their zones; presets with
// their layers (layers only on the four bank tabs). Node data are the trees' TTreeData; names
// stay bytes as the bank holds them.
#pragma once
#include "core/shared_types.h"

#include <vector>

namespace tv {

class TSf2Riff;

struct TBankNode {
    TTreeData Data;
    std::vector<TBankNode> Children;
};

// Node texts compared in the user's sense, letter case ignored: the whole text, or (presets by
// name) the text after the ten characters of "bbb:ppp = ".
bool CompareNodeNames(const TTreeData& a, const TTreeData& b);
bool ComparePresetNames(const TTreeData& a, const TTreeData& b);

// One nSample node per sample (SLIndex = its index); sorted by name when alphaSort.
std::vector<TBankNode> BuildSampleNodes(const TSf2Riff& bank, bool alphaSort);
// One nInstrument node per instrument with one nSplit child per zone ("Global", the zone's
// sample name, or "UNK?"); sorted by name when alphaSort.
std::vector<TBankNode> BuildInstrumentNodes(const TSf2Riff& bank, bool alphaSort);
// One nPreset node "%.3d:%.3d = name" per preset, with nLayer children ("Global" and each layer
// that has an instrument) when withLayers; always sorted: by name when alphaSort, else by
// bank:program.
std::vector<TBankNode> BuildPresetNodes(const TSf2Riff& bank, bool withLayers, bool alphaSort);

// The text of a preset node and of a layer node ("Empty - remove!!" without instrument).
std::string PresetNodeText(const RPresetData& preset);
std::string LayerNodeText(int layer, const RInstData* inst);

} // namespace tv
