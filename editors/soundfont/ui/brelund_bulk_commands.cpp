// The bulk tools of the editor window: the two alpha-sort marks, "Pu&rge unused items" and the
// three auto-name commands, with the wiring of every bulk command to its menu item.
#include "banks/bank_edits.h"
#include "banks/sample_ops.h"
#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "editors/soundfont/bulk_texts.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "platform/ui_host.h"

#include <QAction>

namespace tv {
namespace {

// The slot whose bank the auto-name commands rename, after live sound stopped; null when none.
TSoundFontData* RenamingSlot(TBrelundForm& form) {
    // Sound is stopped only after both tests, so a refused command leaves it playing.
    if (form.BrowserActive()) return nullptr;
    TSoundFontData* slot = form.GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File) return nullptr;
    form.PlayStop();
    return slot;
}

} // namespace

// Binds each bulk command to its menu item by name. The shortcuts and enabled states are set on
// the same named actions, so a renamed item has to be changed in every place here.
void TBrelundForm::WireBulkCommands() {
    EnableCommand("AlphaSort1", [this] { Alphasort1Click(); });
    EnableCommand("AlphaSortPresets1", [this] { Alphasortpresets1Click(); });
    // The sort marks need no open bank, as their handlers skip empty tabs.
    for (const char* name : {"AlphaSort1", "AlphaSortPresets1"})
        ActionNamed(name)->setEnabled(true);
    ActionNamed("AlphaSort1")->setShortcut(QKeySequence("Ctrl+A"));
    ActionNamed("AlphaSortPresets1")->setShortcut(QKeySequence("Shift+Ctrl+A"));
    EnableCommand("PurgeUnused1", [this] { PurgeUnusedItems1Click(); });
    EnableCommand("AutoNameSamples1", [this] { mnuAutoNameAudioClick(); });
    EnableCommand("AutoNameInstruments1", [this] { mnuAutoNameInstrumentsClick(); });
    EnableCommand("AutoNamePresets1", [this] { mnuAutoNamePresetsClick(); });
    EnableCommand("ChangeParamAll1", [this] { ChangeParamAll1Click(); });
    EnableCommand("CheckLRLinks1", [this] { CheckFixLRlinks1Click(); });
    ActionNamed("CheckLRLinks1")->setShortcut(QKeySequence("Ctrl+Q"));
    EnableCommand("AddSamplesInFolder1", [this] { mnuAddSamplesClick(); });
    ActionNamed("AddSamplesInFolder1")->setShortcut(QKeySequence("Ctrl+Alt+A"));
    DockPresetVolume();
}

// Stores the mark, then rebuilds the sample and instrument branches of every loaded tab, not just
// the current one. Only the trees are rebuilt, so no bank is marked changed.
void TBrelundForm::Alphasort1Click() {
    DalmikStore(store_).WriteBool("Files", "Alphasort 1", ActionNamed("AlphaSort1")->isChecked());
    for (int i = 0; i < kBankTabs; ++i) {
        if (!slots_[i].Sf2File) continue;
        BuildSampleNode(&slots_[i]);
        BuildInstNode(&slots_[i]);
    }
}

void TBrelundForm::Alphasortpresets1Click() {
    for (int i = 0; i < kBankTabs; ++i)
        if (slots_[i].Sf2File) BuildPresetNode(&slots_[i]);
}

// Removes unused instruments and samples, then repairs what may still refer to them: first the
// selection pointers, then the tree branches. The steps must keep this order, because the undo
// state has to be taken while the bank is still whole.
void TBrelundForm::PurgeUnusedItems1Click() {
    if (browserActive_) return;
    TSoundFontData* slot = GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File) return;
    TSf2Riff& bank = *slot->Sf2File;
    // The question is skipped only when it was answered Yes before and cutYesToAll_ is set; either
    // one alone still asks.
    if (!(PurgeConfirmed && cutYesToAll_) &&
        MessageDlg("This will remove all unused Instruments and Audio Samples! Are you sure you "
                   "want to continue?",
                   DlgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    PurgeConfirmed = true;
    // Without an undo state the command stops here, with the bank untouched.
    if (!AddUndo(slot, TUndoActions::UndoPurgeUnused)) return;
    PlayStop();
    int instruments = 0, samples = 0;
    // Both counts are filled in by reference and decide below which branches are rebuilt.
    WriteBank([&] { PurgeUnused(bank, instruments, samples); });
    TBankSelection& current = Selection();
    // A purged sample is only compared, never read.
    auto listed = [&](const RSampleData* s) {
        for (const auto& own : bank.AllSamples)
            if (own.get() == s) return true;
        return false;
    };
    // A null selection simply stays null.
    if (!listed(current.SelectedSample)) current.SelectedSample = nullptr;
    if (!listed(slot->SelSampleA)) slot->SelSampleA = nullptr;
    if (current.SelectedInstrument) CheckInstData(current.SelectedInstrument);
    // Three samples and no instruments purged rebuild just the sample branch; a purged instrument
    // also rebuilds the presets.
    if (samples > 0) BuildSampleNode(slot);
    if (instruments > 0) {
        BuildInstNode(slot);
        BuildPresetNode(slot);
    }
    // A purge that found nothing does not mark the bank changed, though the report still appears.
    if (samples > 0 || instruments > 0) {
        bank.FChanged = true;
        Sf2HasChanged(slot);
    }
    SetUndoHint();
    MessageDlg(PurgeReport(instruments, samples), DlgType::Information, mbOK);
    ShowFileInfo(slot->CurrTab);
}

void TBrelundForm::mnuAutoNameAudioClick() {
    TSoundFontData* slot = RenamingSlot(*this);
    if (!slot) return;
    TSf2Riff& bank = *slot->Sf2File;
    WriteBank([&] {
        // Numbers come from the position in the bank, not from a running count: with an empty
        // entry at 1, the samples at 0 and 2 are named from 0 and 2.
        for (size_t i = 0; i < bank.AllSamples.size(); ++i)
            if (RSampleData* s = bank.AllSamples[i].get())
                ChangeSampleName(bank, s, AutoItemName(int(i)));
    });
    BuildSampleNode(slot);
    BuildInstNode(slot);
    bank.FChanged = true;
    Sf2HasChanged(slot);
}

void TBrelundForm::mnuAutoNameInstrumentsClick() {
    TSoundFontData* slot = RenamingSlot(*this);
    if (!slot) return;
    TSf2Riff& bank = *slot->Sf2File;
    WriteBank([&] {
        // Numbered like the samples, by position, with empty entries leaving a gap.
        for (size_t i = 0; i < bank.AllInsts.size(); ++i)
            if (RInstData* inst = bank.AllInsts[i].get())
                ChangeInstruName(AutoItemName(int(i)), inst);
    });
    BuildInstNode(slot);
    BuildPresetNode(slot);
    Sf2HasChanged(slot);
}

void TBrelundForm::mnuAutoNamePresetsClick() {
    TSoundFontData* slot = RenamingSlot(*this);
    if (!slot) return;
    // Every answer but Yes chooses the extended format, which keeps the old name.
    const bool extended =
        MessageDlg("Do you want to use the simple format \"Bank:Preset\" (press \"Yes\")?\nIf not, "
                   "press \"No\" for the extended format \"Bank:Preset OLDNAME\"",
                   DlgType::Confirmation, mbYes | mbNo) != mrYes;
    TSf2Riff& bank = *slot->Sf2File;
    WriteBank([&] {
        for (const auto& preset : bank.AllPresets)
            if (preset) {
                // The old name is passed in before the assignment replaces it, so the extended
                // format can still use it.
                preset->PresetName =
                    AutoPresetName(preset->Bank, preset->Preset, extended, preset->PresetName);
                // The name is written straight into the preset here, so the preset's mark and the
                // bank's mark below are set by hand.
                preset->PChanged = true;
            }
    });
    bank.FChanged = true;
    Sf2HasChanged(slot);
    BuildPresetNode(slot);
}

} // namespace tv
