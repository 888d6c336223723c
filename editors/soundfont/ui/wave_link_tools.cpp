/*
 * Checks the stereo link of the wave editor's sample and lets the user choose another partner or
 * drop the link. A check that finds no partner leads straight into the relink dialog. Both paths
 * work on the current bank, change the samples directly and then mark the bank as changed without
 * an undo state. After a relink the wave editor's working headers are brought into line with the
 * samples.
 */
#include "editors/soundfont/ui/wave_link_tools.h"

#include "banks/sf2_riff.h"
#include "editors/soundfont/editor_slots.h"
#include "editors/soundfont/ui/assign_audio_form.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/wave_edit_form.h"
#include "platform/ui_host.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace tv {
namespace {

// Changes of links go into the samples at once and leave no undo state.
void MarkUnrecorded(TSoundFontData& slot, TBrelundForm& editor) {
    slot.Sf2File->FChanged = true;
    slot.Unrecorded.AddUnrecorded();
    editor.Sf2HasChanged(&slot);
}

} // namespace

LinkCheckResult CheckLinkTool(TBrelundForm& editor, TWaveEdit& w, bool find) {
    TSoundFontData* slot = editor.GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File || !w.SampleData) return {};
    LinkCheckResult r = CheckStereoLink(*slot->Sf2File, *w.SampleData, find);
    if (!r.Ran) return r;
    if (find) MessageDlg(r.Text, DlgType::Information, mbOK);
    // Marked before the relink dialog can open, so a link written by the check counts as a change
    // even if the user then cancels.
    if (r.NewLink) MarkUnrecorded(*slot, editor);
    if (r.Found) return r;
    // The dialog is shared with ordinary relinking, so the warning is visible only for the length
    // of this call.
    editor.AssignAudioForm->laBadLink->show();
    RelinkSample(editor, w.SampleData, &w);
    editor.AssignAudioForm->laBadLink->hide();
    r.Status = "????";
    return r;
}

void RelinkSample(TBrelundForm& editor, RSampleData* target, TWaveEdit* w) {
    if (!target) {
        MessageDlg("Cannot perform action.", DlgType::Error, mbOK);
        return;
    }
    TSoundFontData* slot = editor.GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File) return;
    TAssignAudioForm& f = *editor.AssignAudioForm;
    f.Sf2 = slot->Sf2File;
    f.hide();
    f.AddAllSamples();
    // The prompt and the two link buttons are changed for this use only and put back before the
    // result is looked at, so the early return below leaves the shared dialog as it was.
    const QString oldPrompt = f.Label1->text();
    f.Label1->setText("Select audio sample to link to");
    f.btnRemoveLink->show();
    f.btnFindLink->show();
    // Without a partner the target itself is selected; confirming that selection changes nothing,
    // as the test below excludes it.
    f.LocateSample(target->SampleLink ? target->SampleLink : target);
    f.defIndex = f.lbAllSamples->currentRow();
    const int result = editor.ExecDialog ? editor.ExecDialog(f) : f.exec();
    f.Label1->setText(oldPrompt);
    f.btnRemoveLink->hide();
    f.btnFindLink->hide();
    RSampleData* chosen = result == mrOk ? f.SelectedSample() : nullptr;
    if (result == mrAbort)
        RemoveSampleLink(*target);
    else if (chosen && chosen != target && chosen != target->SampleLink)
        LinkSamples(*target, *chosen);
    else
        return;
    // The working headers are separate copies; left with the old link, they could put it back at
    // the next update from the editor.
    if (w && w->SampleData == target) {
        w->SampleDataX.SampleLink = target->SampleLink;
        w->SampleDataX.SampleType = target->SampleType;
        w->SampleDataLink = target->SampleLink;
        if (RSampleData* p = target->SampleLink) {
            w->SampleDataLinkX.SampleLink = p->SampleLink;
            w->SampleDataLinkX.SampleType = p->SampleType;
        }
    }
    MarkUnrecorded(*slot, editor);
}

} // namespace tv
