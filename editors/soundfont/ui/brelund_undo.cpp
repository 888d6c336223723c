// Undo states pushed by the editing commands, the Undo command with what it refreshes, the
// changed mark in the caption, and the gate every bank write of the editor passes.
#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "banks/undo_states.h"
#include "editors/soundfont/changed_mark.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/undo_hint.h"

#include <QAction>
#include <QListWidget>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeView>

namespace tv {
namespace {

// Routes bank writes through WriteBank so that they do not collide with the live engine, and keeps
// the undo commands in step with the bank's undo records. AddUndo and DeleteUndo change those
// records and refresh the hint. Sf2HasChanged notes the change and passes on to ShowChangedMark,
// which updates caption and buttons. Undo1Click restores the last record, finds the selection
// again by number, rebuilds what the record's kind calls for and then settles the changed mark.
enum Branch { kSamples = 0, kInstruments = 1, kPresets = 2 };

std::vector<TUndoActions> UndoKinds(const TSf2Riff& bank) {
    std::vector<TUndoActions> kinds;
    kinds.reserve(bank.UndoStates.size());
    for (const TSf2UndoRecord& state : bank.UndoStates)
        kinds.push_back(state.UndoAction);
    return kinds;
}

} // namespace

// Runs the write once and before returning, whichever path is taken, so callers may capture locals
// by reference and read their results straight after.
void TBrelundForm::WriteBank(const std::function<void()>& write) {
    std::unique_ptr<engine::TRenderLive>& live = Live();
    if (live && !live->Ended() && live->RunBetweenBlocks(write)) return;
    // Without an engine, or one that did not answer in time (its write was withdrawn).
    if (!live || live->Ended()) return write();
    // The engine is alive but did not take the write. Notes are stopped and its channels let go of
    // their presets before the data changes under them.
    SilenceNotes();
    live->ClearChannelPresets();
    write();
}

bool TBrelundForm::AddUndo(TSoundFontData* slot, TUndoActions kind) {
    if (!slot) slot = GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File) return false;
    bool saved = false;
    WriteBank([&] { saved = SaveUndoState(*slot->Sf2File, kind); });
    if (!saved) return false;
    SetUndoHint();
    return true;
}

void TBrelundForm::DeleteUndo() {
    TSoundFontData* slot = GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File) return;
    WriteBank([&] { DeleteLastUndoState(*slot->Sf2File); });
    SetUndoHint();
}

void TBrelundForm::SetUndoHint() {
    QAction* button = ActionNamed("btnUndo");
    QAction* item = ActionNamed("Undo1");
    // Everything is switched off first, so the early return below leaves a consistent "nothing to
    // undo" state.
    button->setToolTip({});
    button->setEnabled(false);
    item->setEnabled(false);
    const TSoundFontData* slot = GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File || slot->Sf2File->UndoStates.empty()) return;
    button->setEnabled(true);
    item->setEnabled(true);
    button->setToolTip(QString::fromStdString(UndoHintText(UndoKinds(*slot->Sf2File))));
}

// Does not set FChanged itself: the caller must have done so before, as the count of records is
// noted together with that flag.
void TBrelundForm::Sf2HasChanged(TSoundFontData* slot) {
    if (browserActive_) return;
    if (!slot) slot = GetCurrSf2(nullptr);
    if (!slot) return;
    if (const TSf2Riff* bank = slot->Sf2File)
        slot->Unrecorded.Marked(bank->FChanged, bank->UndoStates.size());
    ShowChangedMark(*slot);
}

void TBrelundForm::ShowChangedMark(TSoundFontData& slot) {
    TSf2Riff* bank = slot.Sf2File;
    setWindowTitle(
        QString::fromStdString(EditorCaption(host_.ProgramVersion, bank ? &bank->FileName : nullptr,
                                             bank && bank->FChanged, slot.SnapShotFile)));
    QAction* item = ActionNamed("Undo1");
    if (bank) {
        item->setEnabled(!bank->UndoStates.empty() && bank->FChanged);
        // A changed bank is no longer covered by its snapshot. btnSaveSnapClick therefore sets
        // SnapShotSaved after calling Sf2HasChanged, not before.
        if (bank->FChanged) slot.SnapShotSaved = false;
    }
    ActionNamed("btnUndo")->setEnabled(item->isEnabled());
    PageControl1->update();
    ShowStatistics(slot.CurrTab);
    RefreshSlotList();
}

void TBrelundForm::Undo1Click() {
    if (browserActive_) return;
    TSoundFontData* slot = GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File || slot->Sf2File->UndoStates.empty()) return;
    TSf2Riff& bank = *slot->Sf2File;
    PlayStop();
    TBankSelection& current = Selection();
    // Indexes of 65535 and above name no instrument.
    const int instIndex = current.SelectedInstrument && current.SelectedInstrument->IIndx < 65535
                              ? int(current.SelectedInstrument->IIndx)
                              : -1;
    // Taken as numbers because the restore may replace the preset objects; -1 stands for no
    // preset.
    const int presetBank = current.SelectedPreset ? current.SelectedPreset->Bank : -1;
    const int presetProgram = current.SelectedPreset ? current.SelectedPreset->Preset : -1;
    // Read before the restore, which may remove the record.
    const TUndoActions kind = bank.UndoStates.back().UndoAction;
    bool restored = false;
    WriteBank([&] { restored = RestoreUndoState(bank); });
    const UndoFollowUp follow = FollowUpFor(kind);
    auto instrumentAt = [&](int index) {
        current.SelectedInstrument = index >= 0 ? bank.GetRInstData(index) : nullptr;
        slot->SelInstDataA = current.SelectedInstrument;
        Pages->SplitsUpdate();
    };
    if (restored) {
        if (follow.DropGonePreset && presetBank >= 0) {
            bool exists = false;
            for (const auto& p : bank.AllPresets)
                exists |= p && p->Bank == presetBank && p->Preset == presetProgram;
            if (!exists) current.SelectedPreset = slot->SelPresetDataA = nullptr;
        }
        if (follow.InstrumentAtIndex) {
            if (instIndex >= 0)
                instrumentAt(instIndex);
            else if (follow.ClearWithoutIndex)
                current.SelectedInstrument = slot->SelInstDataA = nullptr;
        }
        if (follow.RefreshLayers) Pages->LayersUpdate(-1);
        if (follow.ShowFileInfo) ShowFileInfo(slot->CurrTab);
    }
    // A refused restore leaves the bank as the model reports it; the trees show it again.
    if (!follow.ShowFileInfo || !restored) {
        QTreeView* tree = trees_[size_t(slot->CurrTab)];
        BuildSampleNode(slot);
        // Makes twSoundFontClick ignore clicks sent by this tree while its nodes are replaced.
        tree->setProperty("rebuilding", 1);
        BuildInstNode(slot);
        BuildPresetNode(slot);
        tree->expand(models_[size_t(slot->CurrTab)]->IndexOf(
            models_[size_t(slot->CurrTab)]->Root(kPresets)));
        tree->setProperty("rebuilding", 0);
    }
    // Selects the instrument at the old index again if none is current: with number 4 selected
    // before the undo, it looks up number 4 now.
    if (!current.SelectedInstrument && instIndex >= 0)
        instrumentAt(instIndex);
    else if (current.SelectedInstrument)
        Pages->SplitsUpdate();
    slot->Unrecorded.Undone(bank.UndoStates.size());
    // The bank counts as unchanged only if the restore worked, no record is left and no change was
    // made without one.
    if (restored && bank.UndoStates.empty() && !slot->Unrecorded.StillChanged(0))
        bank.FChanged = false;
    // Must precede ShowChangedMark: this enables Undo for any record left, while the other also
    // demands FChanged and has the last word.
    SetUndoHint();
    ShowChangedMark(*slot);
    if (restored && follow.ShowFileInfo)
        SetPage("File Info");
    else
        ClickTreeByCode();
}

} // namespace tv
