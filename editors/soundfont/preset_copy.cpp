/*
 * Copies presets between banks in three stages: find a free bank:program, plan for each layer
 * whether its instrument is reused, copied or shared, then create the preset and fill it layer by
 * layer. The slot questions come before the write gate is entered; planning and edits run inside
 * it. The outcome travels in count, by which CopyPresetList goes on to the next preset or ends the
 * run. Answers given for all are kept in the PresetCopyAnswers handed through the calls.
 */
#include "editors/soundfont/preset_copy.h"

#include "banks/bank_edits.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <exception>
#include <string>

namespace tv {
namespace {

constexpr int kLastBank = 255;
constexpr int kLastProgram = 127;

// Mode 7's question for one taken slot: the mode to step with, or 0 to skip the preset.
int AskStepMode(int program) {
    MessageRequest q;
    q.caption = "Preset " + std::to_string(program) + " already exists.";
    q.text = "Want to try next free Bank[Yes] or Preset[OK] or skip this one[Ignore]?";
    q.type = DlgType::Error;
    q.buttons = mbYes | mbOK | mbIgnore;
    // Yes steps the bank and OK the preset; another result skips the preset.
    switch (Ui().ShowMessage(q)) {
    case mrYes:
        return collide::NextBank;
    case mrOk:
        return collide::NextPreset;
    default:
        return 0;
    }
}

} // namespace

PresetSlot FindCopySlot(const TSf2Riff& target, const RPresetData& source, int mode,
                        PresetCopyAnswers& answers, int& count) {
    PresetSlot slot{source.Bank, source.Preset};
    count = copied::Nothing;
    while (target.PresetExists(slot.Bank, slot.Program)) {
        Ui().ProcessMessages();
        // Reset from mode each round, so Ask puts its question again at each taken slot, while the
        // switch to NextBank further down lasts for the rest of the search.
        int step = mode;
        if (mode == collide::Ask) {
            step = AskStepMode(slot.Program);
            if (!step) {
                count = copied::Skipped;
                return slot;
            }
        }
        if (step == collide::NextBank) {
            if (slot.Bank >= kLastBank) {
                MessageDlg("There are no more bank slots available!", DlgType::Error, mbAbort);
                count = copied::Stopped;
                return slot;
            }
            ++slot.Bank;
        } else if (slot.Program >= kLastProgram) {
            if (!answers.PresetSlotsYesToAll) {
                const int answer = MessageDlg("There are no more preset slots available! Want to "
                                              "use a bank? Press Abort to abort",
                                              DlgType::Confirmation, mbYes | mbAbort | mbYesToAll);
                if (answer != mrYes && answer != mrYesToAll) {
                    count = copied::Stopped;
                    return slot;
                }
                if (answer == mrYesToAll) answers.PresetSlotsYesToAll = true;
            }
            // Goes back to the source's program and steps banks from here on. With 0:126 and 0:127
            // taken, a source at 0:126 tries 127, returns to 126, finds it still taken and moves
            // to 1:126.
            slot.Program = source.Preset;
            mode = collide::NextBank;
        } else {
            ++slot.Program;
        }
    }
    return slot;
}

std::vector<LayerPlan> PlanPresetLayers(TSf2Riff& target, const RPresetData& source,
                                        bool reuseInstruments) {
    std::vector<LayerPlan> plan(size_t(source.numLayers()));
    for (size_t i = 1; i < plan.size(); ++i) {
        RInstData* inst = source.Layers[i].Inst;
        if (reuseInstruments)
            if ((plan[i].Use = FindIdenticalInstrument(target, inst))) continue;
        // Only layers with Copy set qualify, so SharesWith names the layer that makes the copy,
        // not another sharer. For instruments A, B, A in layers 1 to 3, layer 3 shares with 1.
        for (size_t j = 1; j < i && plan[i].SharesWith < 0; ++j)
            if (plan[j].Copy && source.Layers[j].Inst == inst) plan[i].SharesWith = int(j);
        plan[i].Copy = plan[i].SharesWith < 0;
    }
    return plan;
}

RPresetData* CopyPresetInto(TSf2Riff& target, RPresetData& source, bool reuseSamples, int& count,
                            bool reuseInstruments, int mode, PresetCopyAnswers& answers,
                            const BankWriteGate& write) {
    const PresetSlot slot = FindCopySlot(target, source, mode, answers, count);
    if (count != copied::Nothing) return nullptr;
    RPresetData* preset = nullptr;
    // Captures locals by reference and sets preset, which is read right after the gate, so the
    // gate must run it before returning.
    const auto edits = [&] {
        preset = AddNewPreset(target, source.PresetName, slot.Bank, slot.Program);
        if (!preset) {
            ods("AddPreset returned nil");
            return;
        }
        PasteLayerData(&source, preset, 0, 0);
        std::vector<LayerPlan> plan;
        try {
            // Planned before any instrument is copied, so a match is one the target already held.
            // If this throws, plan stays empty and no further layers are added.
            plan = PlanPresetLayers(target, source, reuseInstruments);
        } catch (const std::exception&) {
            ods("Skip if exists exception");
        }
        try {
            // Ascending order matters: a sharing layer takes Use from an earlier step, which must
            // already be filled in.
            for (size_t i = 1; i < plan.size(); ++i) {
                LayerPlan& step = plan[i];
                if (step.Copy) {
                    bool reused = false;
                    step.Use =
                        CopyInstrument(target, source.Layers[i].Inst, true, reuseSamples, reused);
                } else if (step.SharesWith > 0) {
                    step.Use = plan[size_t(step.SharesWith)].Use;
                }
                const int row = AddLayer(preset, step.Use);
                // Row 0 is the global layer, filled above, so only a positive row receives this
                // layer's data.
                if (row > 0) PasteLayerData(&source, preset, int(i), row);
            }
        } catch (const std::exception&) {
            ods("Create the instruments exception");
        }
    };
    if (write)
        write(edits);
    else
        edits();
    // count is still Nothing here, so CopyPresetList goes on to the next preset without counting
    // this one.
    if (!preset) return nullptr;
    RPresetData* found = nullptr;
    target.GetRPresetData(uint16_t(slot.Bank), uint16_t(slot.Program), false, false, found);
    count = copied::One;
    return found;
}

int CopyPresetList(TSf2Riff& target, const std::vector<RPresetData*>& presets,
                   const PresetCopyRun& run, PresetCopyAnswers& answers, RPresetData*& last,
                   const BankWriteGate& write) {
    int total = 0;
    last = nullptr;
    for (RPresetData* source : presets) {
        if (!source) continue;
        int count = copied::Nothing;
        // Each slot is sought after the previous copy is in the target, so two sources with the
        // same bank:program get different slots.
        RPresetData* made = CopyPresetInto(target, *source, run.ReuseSamples, count,
                                           run.ReuseInstruments, run.Mode, answers, write);
        // Copies made before the stop stay in the target and in the total.
        if (count == copied::Stopped) break;
        if (count > 0) {
            total += count;
            if (made) last = made;
        }
    }
    return total;
}

} // namespace tv
