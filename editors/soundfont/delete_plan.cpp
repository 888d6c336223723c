/*
 * Sorts the selected nodes into those to delete and a count of those kept because they are still
 * in use. Presets are taken without a check, and the bank is only read, so the caller carries out
 * the deletion.
 */
#include "editors/soundfont/delete_plan.h"

#include "banks/bank_edits.h"
#include "banks/sample_ops.h"

namespace tv {

DeletePlan PlanDelete(const TSf2Riff& bank, std::vector<RPresetData*> presets,
                      const std::vector<RInstData*>& instruments,
                      const std::vector<RSampleData*>& samples) {
    DeletePlan plan;
    plan.Presets = std::move(presets);
    for (RInstData* inst : instruments) {
        if (InstrumentInUse(inst))
            ++plan.KeptInstruments;
        else
            plan.Instruments.push_back(inst);
    }
    for (RSampleData* sample : samples) {
        if (SampleInUse(bank, sample))
            ++plan.KeptSamples;
        else
            plan.Samples.push_back(sample);
    }
    return plan;
}

} // namespace tv
