// The editor's "Copy/paste Presets" command: presets of the banks open on the other tabs,
// chosen in TCopyPresetsForm, copied into the current tab's bank; and the wiring of the copy,
// import and export commands.
#include "banks/sf2_riff.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/copy_presets_form.h"
#include "platform/ui_host.h"

#include <QAction>
#include <QComboBox>

namespace tv {

void TBrelundForm::WirePresetCopyCommands() {
    for (const char* name : {"CopyPastePresets1", "CopyPastePresetsN1", "btnCopyPrsts"})
        EnableCommand(name, [this] { CopyPastePresets1Click(); });
    for (const char* name : {"SavePresetsAsFiles1", "SavePresetFiles1"})
        EnableCommand(name, [this] { SavePresetsFilesClick(); });
    EnableCommand("SavePresetsAsText1", [this] { SavePresetsAsTextClick(); });
    EnableCommand("ImportSoundFonts1", [this] { mnuImportSoundFontsClick(); });
    ActionNamed("ImportSoundFonts1")->setEnabled(true);
    ActionNamed("ImportSoundFonts1")->setShortcut(QKeySequence("Ctrl+Alt+B"));
    ActionNamed("CopyPastePresets1")->setShortcut(QKeySequence("Shift+Ctrl+P"));
    ActionNamed("SavePresetsAsFiles1")->setShortcut(QKeySequence("F3"));
    ActionNamed("btnCopyPrsts")->setText("Cop&y Prsts");
    ActionNamed("btnCopyPrsts")->setToolTip("Copy and Paste presets");
}

void TBrelundForm::CopyPastePresets1Click() {
    if (browserActive_) return;
    TSoundFontData* slot = GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File) return;
    PlayStop();
    // Pairs each file name with a pointer the slot keeps; the form only borrows the banks. The
    // current tab is left out, so a bank is never offered as a source for itself.
    std::vector<std::pair<std::string, TSf2Riff*>> sources;
    for (int i = 0; i < kBankTabs; ++i)
        if (i != selected_ && slots_[i].Sf2File)
            sources.emplace_back(slots_[i].Sf2File->FileName, slots_[i].Sf2File);
    if (sources.empty()) {
        MessageDlg("There are no open SoundFonts to copy from!", DlgType::Information, mbOK);
        return;
    }
    // The state stays pushed even when the dialog is cancelled.
    if (!AddUndo(slot, TUndoActions::UndoPastePreset)) return;
    // Created once with this window as its parent and kept for later calls, which is why CleanUp
    // runs before the lists are filled and again on every way out.
    if (!CopyPresetsForm) CopyPresetsForm = new TCopyPresetsForm(this);
    TCopyPresetsForm& f = *CopyPresetsForm;
    f.CleanUp();
    f.CreatePresetLists(sources);
    const int result = ExecDialog ? ExecDialog(f) : f.exec();
    // The ticked presets are fetched before any CleanUp call, while the form's lists are still
    // filled. A cancelled dialog, or one with no file chosen, gives an empty vector.
    const std::vector<RPresetData*> checked = result == mrOk && f.cbFiles->currentIndex() >= 0
                                                  ? f.CheckedPresets()
                                                  : std::vector<RPresetData*>{};
    // Cancel, no lists and no chosen file all end quietly here; an accepted dialog with nothing
    // ticked gets the message below instead.
    if (result != mrOk || f.Lists.Count() == 0 || f.cbFiles->currentIndex() < 0) {
        f.CleanUp();
        return;
    }
    if (checked.empty()) {
        f.CleanUp();
        MessageDlg("Nothing to do...", DlgType::Information, mbOK);
        return;
    }
    // Starts as null and is filled in by CopyPresetList, so the jump further down is skipped when
    // no preset was reported.
    RPresetData* last = nullptr;
    int total = 0;
    {
        // The inner block limits the busy cursor to the copying itself. The answers are kept in a
        // member, so they outlast this call and are handed to the next copy as well.
        BusyCursor busy;
        total = CopyPresetList(*slot->Sf2File, checked, f.Run(true), presetCopyAnswers_, last,
                               [this](const std::function<void()>& write) { WriteBank(write); });
    }
    f.CleanUp();
    // With nothing copied the trees are not rebuilt and the bank is not marked as changed.
    if (total <= 0) return;
    BuildSampleNode(slot);
    BuildInstNode(slot);
    BuildPresetNode(slot);
    // The jump uses bank and program numbers, looked up in the freshly built preset tree, so it
    // has to follow BuildPresetNode.
    if (last) GotoPreset(slot, last->Bank, last->Preset);
    slot->Sf2File->FChanged = true;
    Sf2HasChanged(slot);
    ClickTreeByCode();
}

} // namespace tv
