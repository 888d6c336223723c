// The modulators of a preset layer as the layer modulator editor changes them: finding the
// same modulator and storing one (appended, or over an existing index).
#pragma once
#include "core/shared_types.h"

namespace tv {

struct RPresetLayersData;

// The index of the layer's first modulator that is the same as mod (target, sources and
// curves; not the amount), -1 when none is.
int FindLayerModulator(const RPresetLayersData& layer, const TCCModulator& mod);
// Writes mod at index, or appends it for a negative index; the index written, -1 for an index
// beyond the layer's modulators.
int PutLayerModulator(RPresetLayersData& layer, int index, const TCCModulator& mod);

} // namespace tv
