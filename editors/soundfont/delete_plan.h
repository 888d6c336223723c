// What one Delete of selected tree nodes removes: the presets, the instruments no preset plays
// and the samples no instrument plays, judged before anything is deleted, so that an instrument
// played only by a preset deleted in the same command stays.
#pragma once
#include <vector>

namespace tv {

class TSf2Riff;
struct RPresetData;
struct RInstData;
struct RSampleData;

struct DeletePlan {
    std::vector<RPresetData*> Presets;
    std::vector<RInstData*> Instruments;
    std::vector<RSampleData*> Samples;
    int KeptInstruments = 0; // selected but in use
    int KeptSamples = 0;
    bool Empty() const { return Presets.empty() && Instruments.empty() && Samples.empty(); }
};

DeletePlan PlanDelete(const TSf2Riff& bank, std::vector<RPresetData*> presets,
                      const std::vector<RInstData*>& instruments,
                      const std::vector<RSampleData*>& samples);

} // namespace tv
