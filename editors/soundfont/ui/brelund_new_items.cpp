// The editor's commands that add samples (WAV files) to the current bank, with the window's
// PC-keyboard guard, its own "Replace sample" box for the import's question and the sample list
// behind the generator editor's "Reassign".
#include "banks/selection.h"
#include "banks/undo_states.h"
#include "banks/wav_import.h"
#include "editors/soundfont/keyboard/keyboard_form.h"
#include "editors/soundfont/ui/assign_audio_form.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/custom_msg_box.h"
#include "editors/soundfont/ui/igen_edit_form.h"
#include "editors/soundfont/ui/new_splits_form.h"
#include "editors/soundfont/ui/open_wav_dialog.h"
#include "editors/soundfont/ui/wave_link_tools.h"
#include "platform/file_util.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <filesystem>

namespace tv {

// Menu entries and toolbar buttons of one command share a handler, so both routes run the same
// checks. IgenEditForm has to exist before this is called, because its links are read and replaced
// at the end.
void TBrelundForm::WireNewItemCommands() {
    for (const char* name : {"AddSamples1", "btnAddSamples"})
        EnableCommand(name, [this] { NewSample1Click(); });
    ActionNamed("btnAddSamples")->setToolTip("Add Audio Samples");
    NewSplitsForm = new TNewSplitsForm(this);
    for (const char* name : {"NewInstrument1", "btnNewInst"})
        EnableCommand(name, [this] { NewInstrument1Click(); });
    for (const char* name : {"NewInstrumentSplits1", "btnNewSplit"})
        EnableCommand(name, [this] { NewInstrumentSplit1Click(true); });
    for (const char* name : {"CopyPasteSamples1", "CopyPasteSamplesN1", "btnCopySamples"})
        EnableCommand(name, [this] { CopyPasteWaveSamples1Click(); });
    for (const char* name : {"NewPreset1", "btnNewPreset"})
        EnableCommand(name, [this] { NewPreset1Click(); });
    for (const char* name : {"NewPresetLayers1", "btnNewLayer"})
        EnableCommand(name, [this] { NewPresetLayer1Click(); });
    ActionNamed("NewPreset1")->setShortcut(QKeySequence("Ctrl+P"));
    ActionNamed("NewPresetLayers1")->setShortcut(QKeySequence("Ctrl+L"));
    ActionNamed("NewInstrument1")->setShortcut(QKeySequence("Ctrl+I"));
    ActionNamed("CopyPasteSamples1")->setShortcut(QKeySequence("Shift+Ctrl+W"));
    // NewSample1Click calls this member rather than the dialog, so the way files are chosen can be
    // replaced without touching the command.
    ChooseWavFiles = [this](const std::string& folder) { return ShowOpenWavDialog(folder); };
    // The import asks through the editor's own box; its check box is read after every question.
    ReplaceSampleBox() = [this](const std::string& question, bool ask) {
        TCustomMsgBox1& box = *CustomMsgBox1();
        TReplaceSampleAnswer answer;
        // When ask is false no box appears and Result keeps its default; only the state of the
        // check box is reported.
        if (ask) {
            box.DlgKind = DlgType::Confirmation;
            box.laMsg->setText(QString::fromStdString(question));
            answer.Result = ExecDialog ? ExecDialog(box) : box.exec();
        }
        answer.KeepTuning = box.cbKeepTuning->isChecked();
        return answer;
    };
    AssignAudioForm = new TAssignAudioForm(this);
    // The links are read, two entries are changed and the whole set is put back, so the others the
    // form already had are kept.
    IgenEditLinks links = IgenEditForm->Links();
    links.ChooseSample = [this](TSf2Riff& bank, RSampleData* current) -> RSampleData* {
        TAssignAudioForm& f = *AssignAudioForm;
        // The order matters: the list is filled from this bank before the current sample is looked
        // up in it, and defIndex then takes the row that was found.
        f.Sf2 = &bank;
        f.AddAllSamples();
        f.LocateSample(current);
        f.defIndex = f.lbAllSamples->currentRow();
        // The form has controls for a bad link as well. They are set on each call because the same
        // form object is reused.
        f.laBadLink->hide();
        f.btnRemoveLink->hide();
        f.btnFindLink->show();
        const int result = ExecDialog ? ExecDialog(f) : f.exec();
        // Null tells the generator editor that no sample was chosen.
        return result == mrOk ? f.SelectedSample() : nullptr;
    };
    links.Relink = [this](RSampleData* sample) { RelinkSample(*this, sample, nullptr); };
    IgenEditForm->SetLinks(links);
}

TCustomMsgBox1* TBrelundForm::CustomMsgBox1() {
    // Made on first use and then shared by the editor's questions, so whoever changes its labels
    // or tick has to put them back. The window is its parent and deletes it.
    if (!msgBox_) msgBox_ = new TCustomMsgBox1(this);
    return msgBox_;
}

// Tells whether the letter is being held as a note on the PC keyboard, so that playing does not
// start a command with the same letter. Only the keyboard of the page on show counts, the layers
// one for "Preset" and the splits one for "Instrument"; on other pages the answer is false.
bool TBrelundForm::PcKeyHeld(char letter) const {
    const QString page = pgSf2Data->tabText(pgSf2Data->currentIndex());
    const TKeyboardForm* keyboard = page == "Preset"       ? LayersKeyboard
                                    : page == "Instrument" ? SplitsKeyboard
                                                           : nullptr;
    return keyboard && keyboard->PCKey == letter;
}

std::optional<AddSamplesChoice> TBrelundForm::ShowOpenWavDialog(const std::string& folder) {
    if (!openWav_) openWav_ = new TfOpenWavDlg(false, host_.ProgramFolder, this);
    // When the given folder no longer exists, the dialog starts in the program folder.
    openWav_->SelectFile(DirectoryExists(folder) ? folder + "*" : host_.ProgramFolder + "*");
    const int result = ExecDialog ? ExecDialog(*openWav_) : openWav_->exec();
    if (result != 1) return std::nullopt;
    return openWav_->Choice();
}

void TBrelundForm::NewSample1Click() {
    if (browserActive_ || PcKeyHeld('A')) return;
    PlayStop();
    TSoundFontData* slot = GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File) return;
    TSf2Riff& bank = *slot->Sf2File;
    const std::optional<AddSamplesChoice> choice = ChooseWavFiles(lastFilePath_);
    if (!choice) return;
    lastFilePath_ = choice->Folder;
    // These steps give AddSamples the editor's side of the work: an undo state that can be
    // refused, a way back to it, writes that go through WriteBank, and the current instrument.
    // slot and bank are captured for the length of this call only.
    BankEditSteps steps;
    steps.AddUndo = [this, slot](TUndoActions kind) { return AddUndo(slot, kind); };
    // Restoring changes the bank too, so it runs inside WriteBank, and the undo hint is refreshed
    // afterwards to match the states left.
    steps.RestoreUndo = [this, &bank] {
        WriteBank([&bank] { RestoreUndoState(bank); });
        SetUndoHint();
    };
    steps.Write = [this](const std::function<void()>& write) { WriteBank(write); };
    steps.InstrumentChosen = [this, slot](RInstData* inst) {
        Selection().SelectedInstrument = slot->SelInstDataA = inst;
        Pages->SplitsUpdate();
    };
    const AddSamplesResult r = AddSamples(bank, *choice, steps);
    // With nothing added, the tree and the changed flag are left as they were.
    if (r.Total <= 0) return;
    // Each branch is rebuilt before the jump into it, since the jumps search the tree. With a new
    // preset the focus ends on that preset, otherwise on the first new sample.
    BuildSampleNode(slot);
    GotoSample(slot, r.First, false, true);
    if (r.Instrument) BuildInstNode(slot);
    if (r.Preset) {
        BuildPresetNode(slot);
        GotoPreset(slot, r.Preset->Bank, r.Preset->Preset);
    }
    newSamples_ = true;
    bank.FChanged = true;
    Sf2HasChanged(slot);
    for (const char* name : {"btnNewInst", "NewInstrument1"})
        SetState(name, true);
    ClickTreeByCode();
}

} // namespace tv
