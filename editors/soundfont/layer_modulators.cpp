/*
 * Finds and stores modulators in a layer. A result of FindLayerModulator can go straight to
 * PutLayerModulator, where -1 means append.
 */
#include "editors/soundfont/layer_modulators.h"

#include "banks/sf2_model.h"
#include "banks/zone_edits.h"

#include <algorithm>

namespace tv {

int FindLayerModulator(const RPresetLayersData& layer, const TCCModulator& mod) {
    const auto it = std::find_if(layer.Mods.begin(), layer.Mods.end(),
                                 [&mod](const TCCModulator& m) { return SameModulator(m, mod); });
    return it == layer.Mods.end() ? -1 : int(it - layer.Mods.begin());
}

int PutLayerModulator(RPresetLayersData& layer, int index, const TCCModulator& mod) {
    // The cast keeps the comparison signed; unsigned, a negative index would look huge and be
    // refused instead of appending.
    if (index >= int(layer.Mods.size())) return -1;
    if (index < 0) {
        layer.Mods.push_back(mod);
        // numMods has to follow the vector's size; overwriting an entry leaves both unchanged.
        layer.numMods = uint16_t(layer.Mods.size());
        return int(layer.Mods.size()) - 1;
    }
    layer.Mods[size_t(index)] = mod;
    return index;
}

} // namespace tv
