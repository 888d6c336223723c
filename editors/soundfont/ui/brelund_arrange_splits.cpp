// "Arrange Instrument Splits": the key-region editor on the focused instrument, reached from the
// tool bar, the tree's pop-up menu, the splits grid's "More functions ..." and New Instrument
// Splits' "Assign to keyboard regions".
#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "editors/soundfont/key_region_list.h"
#include "editors/soundfont/root_key_detect.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/key_region_form.h"
#include "editors/soundfont/ui/splits_form.h"

namespace tv {

void TBrelundForm::WireArrangeSplits() {
    for (const char* name : {"ArrangeSplits1", "btnArrangeSplits"})
        EnableCommand(name, [this] { ChangeSplitsKeyRegionsClick(); });
    ArrangeInstrumentSplits = [this] { ChangeSplitsKeyRegionsClick(); };
    if (SplitsForm) SplitsForm->SetLinks({[this] { ChangeSplitsKeyRegionsClick(); }});
    // "Detect": the wave editor's analysis of the zone's sample, read from its bank if needed.
    DetectRootKey = [this](RSampleData& sample) -> std::optional<DetectedPitch> {
        TSoundFontData* slot = GetCurrSf2(nullptr);
        if (!sample.Wave() && slot && slot->Sf2File) slot->Sf2File->GetRSampleDataWav(&sample);
        const PitchAnalysis a = CalcFFT(PitchSourceOf(sample));
        if (a.FFTFreq <= 0) return std::nullopt;
        const CalculatedRoot root = CalculatedRootOf(a);
        return DetectedPitch{root.RootKey, root.Correction};
    };
}

void TBrelundForm::ChangeSplitsKeyRegionsClick() {
    if (browserActive_) return;
    TSoundFontData* slot = GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File) return;
    PlayStop();
    const TreeNode* node = selected_ < kBankTabs ? FocusedTreeNode(selected_) : nullptr;
    RInstData* inst = node && (node->Data.iType == nInstrument || node->Data.iType == nSplit)
                          ? node->Data.Inst
                          : nullptr;
    if (!inst) return;
    Selection().SelectedInstrument = slot->SelInstDataA = inst;
    if (inst->numSplits() <= 1 || !AddUndo(slot, TUndoActions::UndoEditSplit)) return;
    Pages->SplitsUpdate();

    TSf2Riff& bank = *slot->Sf2File;
    TKeyRegionForm form(this);
    form.SetMiddleC(MiddleCIsC3());
    KeyRegionLinks links;
    links.WriteBank = [this](const std::function<void()>& write) { WriteBank(write); };
    links.SelectSplit = [this](int zone) {
        Pages->SelectSplit(zone);
        host_.SelectMainSplit(zone);
    };
    links.RefreshGrid = [this] { Pages->SplitsUpdate(); };
    // Sample headers lie outside the splits the undo state holds.
    links.HeaderChanged = [slot] { slot->Unrecorded.AddUnrecorded(); };
    if (DetectRootKey)
        links.Detect = [this, slot, inst](int zone) -> std::optional<DetectedPitch> {
            RSampleData* sample = inst->SplitIGENs[size_t(zone)].Sample;
            if (!sample) return std::nullopt;
            GotoInstruSplit(slot, zone);
            return DetectRootKey(*sample);
        };
    links.Hidden = [this] {
        if (PageVisible("Instrument")) Pages->SplitsUpdate();
    };
    form.SetLinks(std::move(links));
    form.CurrSf2File = &bank;
    form.Fill(*inst, KeyRegionItems(*inst));
    ExecDialog ? ExecDialog(form) : form.exec();
    bank.FChanged = true;
    Sf2HasChanged(slot);
}

} // namespace tv
