// What the navigation bar's "Samples", "Instruments" and "Presets" buttons go to, decided
// from the editor's current objects.
#pragma once
#include "core/shared_types.h"

#include <functional>

namespace tv {

struct RPresetData;
struct RInstData;
struct RSampleData;

enum class SamplesNavKind {
    None,          // nothing to go to
    SamplesBranch, // expand the Samples node and select its first child (or itself)
    Sample,        // go to Sample (wave shown, history entry)
};

struct SamplesNavChoice {
    SamplesNavKind Kind = SamplesNavKind::None;
    RInstData* Instrument = nullptr; // the instrument to make current (may be the current one)
    RSampleData* Sample = nullptr;
};

// "Samples": the current sample; else the current instrument, or the current preset's first
// instrument, and the sample of the split its grid selects (split 1 when below 1). An
// instrument with only its global split, or none at all, leads to the Samples branch.
// gridSplitOf gives the splits grid's selected split once it shows the instrument.
SamplesNavChoice ChooseSamplesTarget(bool hasBank, RSampleData* sample, RInstData* inst,
                                     RPresetData* preset,
                                     const std::function<int(RInstData*)>& gridSplitOf);

// "Instruments": the current instrument, else the current preset's first instrument.
RInstData* ChooseInstrumentTarget(RInstData* inst, RPresetData* preset);
// "Presets": the current preset, else the first preset using the current instrument.
RPresetData* ChoosePresetTarget(RPresetData* preset, RInstData* inst);

enum class PresetsNavNode { Focused, FirstPreset, PresetsBranch };
// "Presets" without a preset to go to: the focused node when it is the Presets node, a preset
// or a layer; else the first preset node; else the Presets node.
PresetsNavNode ChoosePresetsNode(TNodeType focused, bool hasPresetNode);

} // namespace tv
