/*
 * Picks where a navigation button leads, from the objects that are current. An object of the
 * wanted kind wins; otherwise a related one is looked up through the preset or instrument. The
 * result is a choice for the caller to carry out.
 */
#include "editors/soundfont/browser_nav.h"

#include "banks/bank_edits.h"
#include "banks/sf2_model.h"

namespace tv {

SamplesNavChoice ChooseSamplesTarget(bool hasBank, RSampleData* sample, RInstData* inst,
                                     RPresetData* preset,
                                     const std::function<int(RInstData*)>& gridSplitOf) {
    SamplesNavChoice c;
    if (!hasBank) return c;
    if (sample) return {SamplesNavKind::Sample, nullptr, sample};
    if (!inst && preset) inst = GetFirstInstrument(preset);
    // Set before the split is looked at, so the later returns carry the instrument too, even with
    // Kind None.
    c.Instrument = inst;
    if (!inst || inst->numSplits() <= 1) {
        c.Kind = SamplesNavKind::SamplesBranch;
        return c;
    }
    int split = gridSplitOf ? gridSplitOf(inst) : 1;
    // Split 0 is the global zone and has no sample to show, so it is raised to 1.
    if (split < 1) split = 1;
    // With three splits the valid choices are 1 and 2; a grid answer of 3 gives None.
    if (split >= inst->numSplits()) return c;
    c.Sample = inst->SplitIGENs[size_t(split)].Sample;
    if (c.Sample) c.Kind = SamplesNavKind::Sample;
    return c;
}

RInstData* ChooseInstrumentTarget(RInstData* inst, RPresetData* preset) {
    return !inst && preset ? GetFirstInstrument(preset) : inst;
}

RPresetData* ChoosePresetTarget(RPresetData* preset, RInstData* inst) {
    return !preset && inst ? GetFirstPresetForInstrument(inst) : preset;
}

PresetsNavNode ChoosePresetsNode(TNodeType focused, bool hasPresetNode) {
    if (focused == nPresets || focused == nPreset || focused == nLayer)
        return PresetsNavNode::Focused;
    return hasPresetNode ? PresetsNavNode::FirstPreset : PresetsNavNode::PresetsBranch;
}

} // namespace tv
