// The editor's commands that make instruments and splits from the samples or splits of an open
// SoundFont, and that copy samples between the tabs, all through TNewSplitsForm.
#include "banks/bank_edits.h"
#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "editors/soundfont/sample_copy.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/new_splits_form.h"
#include "platform/ui_host.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <cstdio>

namespace tv {
namespace {

// Fills the current bank from samples or splits ticked in one shared dialog, NewSplitsForm. Each
// command gives up while the browser is active or the slot has no bank, stops playback, and sets
// up the dialog. Changes to the bank run inside WriteBank, after an undo step has been taken.
// NewInstrument1Click creates the instrument, makes it the selected one and hands over to
// NewInstrumentSplit1Click(false), which reads the choices the closed dialog still holds. The tree
// branches are rebuilt last and the bank is marked as changed.
int FirstTabWithSamples(const TSoundFontSlots& tabs) {
    for (int i = 0; i < kBankTabs; ++i)
        if (tabs[i].Sf2File && !tabs[i].Sf2File->AllSamples.empty()) return i;
    return -1;
}

} // namespace

void TBrelundForm::NewInstrument1Click() {
    // The dialog is a single shared object, so a second call while it is visible would refill it
    // under the user.
    if (browserActive_ || NewSplitsForm->isVisible() || PcKeyHeld('W')) return;
    TSoundFontData* slot = GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File) return;
    PlayStop();
    // The lowest tab wins: with a bank without samples in tab 0 and samples in tab 1, found is 1.
    // A result of -1 means no open bank has a sample to build from.
    const int found = FirstTabWithSamples(slots_);
    if (found < 0) {
        MessageDlg("You need to add at leat one Audio Sample at first!", DlgType::Error, mbOK);
        return;
    }
    const bool hasSamples = !slot->Sf2File->AllSamples.empty();
    if (!hasSamples)
        MessageDlg("There are no samples in this SoundFont, but you can\ncopy samples from other "
                   "open SoundFonts.",
                   DlgType::Information, mbOK);
    TNewSplitsForm& f = *NewSplitsForm;
    f.edName->setVisible(true);
    f.laName->setVisible(true);
    f.edName->setReadOnly(false);
    f.FillList(hasSamples ? 0 : 1, slots_, selected_, browserActive_);
    f.laName->setText("Name");
    f.setWindowTitle("New Instrument");
    f.edName->setText("NewInstr");
    f.ChooseSource(slots_[found].Sf2File);
    // ExecDialog, when set, stands in for the modal exec(). Nothing has been written yet, so
    // leaving here keeps the bank as it was.
    if ((ExecDialog ? ExecDialog(f) : f.exec()) != mrOk) return;
    if (!AddUndo(slot, TUndoActions::UndoNewInstr)) return;
    RInstData* inst = nullptr;
    // The lambda captures by reference and hands the instrument out through inst, which is still
    // null if none was made.
    WriteBank(
        [&] { inst = CreateInstrument(*slot->Sf2File, f.edName->text().toStdString(), false); });
    if (!inst) return;
    // Must be set before the call below, which takes its target from this selection and not from
    // the tree, where the new instrument has no node yet.
    Selection().SelectedInstrument = slot->SelInstDataA = inst;
    newInsts_ = true;
    // Passing false skips the dialog and a second undo step, so the step taken above also covers
    // the splits.
    NewInstrumentSplit1Click(false);
    Pages->SplitsUpdate();
}

// Adds splits to one instrument in one of three ways: copied from another instrument, made from
// samples of the same bank, or made from samples first copied in from another bank. With fromUser
// the target is the focused tree node and the dialog is run here; without it the target is the
// selected instrument.
void TBrelundForm::NewInstrumentSplit1Click(bool fromUser) {
    if (browserActive_) return;
    TSoundFontData* slot = GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File) return;
    PlayStop();
    TSf2Riff& bank = *slot->Sf2File;
    TNewSplitsForm& f = *NewSplitsForm;
    RInstData* inst = nullptr;
    if (fromUser) {
        const TreeNode* node = selected_ < kBankTabs ? FocusedTreeNode(selected_) : nullptr;
        // A split node carries its instrument too, so the command also works with a split focused.
        inst = node && (node->Data.iType == nInstrument || node->Data.iType == nSplit)
                   ? node->Data.Inst
                   : nullptr;
        if (!inst) return;
        f.edName->setVisible(true);
        f.laName->setVisible(true);
        f.edName->setReadOnly(true);
        f.FillList(0, slots_, selected_, browserActive_);
        f.laName->setText("Name");
        f.setWindowTitle("New Splits");
        char name[64];
        // The index is padded to three digits, so index 7 named Piano gives "007: Piano"; snprintf
        // cuts longer text to fit the 64 bytes.
        std::snprintf(name, sizeof name, "%.3d: %s", int(inst->IIndx), inst->IName.c_str());
        f.edName->setText(name);
        if ((ExecDialog ? ExecDialog(f) : f.exec()) != mrOk) return;
        if (!AddUndo(slot, TUndoActions::UndoEditInstr)) return;
    } else {
        inst = Selection().SelectedInstrument;
        if (!inst) {
            SetState("btnNewSplit", false);
            ShowMessage("No instrument selected");
            return;
        }
    }
    TSf2Riff* source = f.SourceBank();
    if (!source) {
        MessageDlg("No source file!", DlgType::Error, mbOK);
        return;
    }
    // Compared with the count afterwards, so the sample branch is rebuilt only if samples were
    // added.
    const size_t samplesBefore = bank.AllSamples.size();
    // The split to focus at the end; a negative value leaves the instrument itself focused.
    int show = -1;
    if (!f.SamplesMode()) {
        std::vector<bool> checked = f.Checked();
        RInstData* from = f.SourceInstrument();
        bool pasted = false;
        WriteBank([&] {
            if (from) pasted = PasteCheckedSplits(*from, *inst, checked, show);
        });
        if (!from)
            MessageDlg("There's something wrong with the list of splits to copy.\nCan't do the "
                       "job. Please try again later.",
                       DlgType::Error, mbOK);
        if (!pasted) return;
        // Puts the vector back into the dialog's ticks, as it stands after the paste.
        for (size_t i = 0; i < checked.size(); ++i)
            f.SetChecked(int(i), checked[i]);
    } else if (source == &bank) {
        // The samples are already in this bank, so splits are made directly. Each pass overwrites
        // show, which ends as the last split made.
        WriteBank([&] {
            for (RSampleData* s : f.CheckedSamples())
                show = CreateNewSplit(inst, s);
        });
    } else {
        WriteBank([&] { CopySamplesFromFile(bank, *source, false, inst, f.CheckedSamples()); });
        show = 0;
    }
    if (bank.AllSamples.size() > samplesBefore) BuildSampleNode(slot);
    // The branches come before the jumps below, which need nodes for the new splits.
    BuildInstNode(slot);
    Pages->SplitsUpdate();
    GotoInstrument(slot, inst, false);
    if (show >= 0) GotoInstruSplit(slot, show);
    // Takes no argument, so it runs once the instrument has been gone to.
    if (f.cbAssignToKeys->isChecked() && f.cbAssignToKeys->isEnabled() && ArrangeInstrumentSplits)
        ArrangeInstrumentSplits();
    ClickTreeByCode();
    browserActive_ = false;
    bank.FChanged = true;
    Sf2HasChanged(slot);
}

// Copies ticked samples from another tab's bank into the current one without touching any
// instrument. The dialog is altered for this use and put back whatever its result.
void TBrelundForm::CopyPasteWaveSamples1Click() {
    if (browserActive_) return;
    TSoundFontData* slot = GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File) return;
    PlayStop();
    int banks = 0;
    for (int i = 0; i < kBankTabs; ++i)
        banks += slots_[i].Sf2File ? 1 : 0;
    if (banks < 2) {
        MessageDlg("You can only copy samples from another SoundFont (in another tab).",
                   DlgType::Error, mbOK);
        return;
    }
    TNewSplitsForm& f = *NewSplitsForm;
    f.edName->setVisible(false);
    f.laName->setVisible(false);
    f.FillList(1, slots_, selected_, browserActive_);
    f.setWindowTitle("Copy/Paste Wave Samples");
    f.Label1->setText("====== Copy samples only! ======");
    f.cbAssignToKeys->setEnabled(false);
    const int result = ExecDialog ? ExecDialog(f) : f.exec();
    TSf2Riff* source = f.SourceBank();
    bool pushed = false;
    int copied = 0;
    // A bank is not copied into itself, so the chosen source has to differ from the current one.
    if (result == mrOk && source && source != slot->Sf2File) {
        pushed = AddUndo(slot, TUndoActions::UndoNewSamples);
        if (pushed)
            WriteBank([&] {
                copied = CopySamplesFromFile(*slot->Sf2File, *source, false, nullptr,
                                             f.CheckedSamples());
            });
    }
    // Back to the dialog's usual form for the other commands.
    f.rgSamplesOrSplits->show();
    // NewInstrumentSplit1Click tests whether this box is enabled, so leaving it off would stop key
    // assignment there.
    f.cbAssignToKeys->setEnabled(true);
    f.ExcludeCurrTab = false;
    f.edName->setVisible(true);
    f.laName->setVisible(true);
    if (copied == 0) {
        // Without this, a copy that brought nothing would leave an undo step that reverts nothing.
        if (pushed) DeleteUndo();
        return;
    }
    BuildSampleNode(slot);
    slot->Sf2File->FChanged = true;
    Sf2HasChanged(slot);
}

} // namespace tv
