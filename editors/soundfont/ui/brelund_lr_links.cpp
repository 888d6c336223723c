// "Check and fix L-R links": the stereo-pair dialog on the current bank, its edits each behind
// an undo state of the samples, and the Samples branch rebuilt after links were repaired.
#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/check_lr_results_form.h"

namespace tv {

TfCheckLRResults* TBrelundForm::CheckLRResults() {
    if (checkLR_) return checkLR_;
    checkLR_ = new TfCheckLRResults(this);
    checkLR_->docs = host_.DocumentsFolder;
    checkLR_->PushUndo = [this] {
        if (!AddUndo(nullptr, TUndoActions::UndoEditSamples)) return false;
        PlayStop();
        return true;
    };
    checkLR_->WriteBank = [this](const std::function<void()>& write) { WriteBank(write); };
    checkLR_->GotoSample = [this](RSampleData* sample) {
        GotoSample(nullptr, sample ? sample : Selection().SelectedSample, false, true);
    };
    checkLR_->LinksCleared = [this] {
        TSoundFontData* slot = GetCurrSf2(nullptr);
        if (!slot || !slot->Sf2File) return;
        BuildSampleNode(slot);
        slot->Sf2File->FChanged = true;
        Sf2HasChanged(slot);
    };
    return checkLR_;
}

void TBrelundForm::CheckFixLRlinks1Click() {
    TSoundFontData* slot = GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File) return;
    TfCheckLRResults& form = *CheckLRResults();
    form.Sf2 = slot->Sf2File;
    form.fixed = 0;
    ExecDialog ? ExecDialog(form) : form.exec();
    if (form.fixed > 0) {
        BuildSampleNode(slot);
        slot->Sf2File->FChanged = true;
        Sf2HasChanged(slot);
    }
}

} // namespace tv
