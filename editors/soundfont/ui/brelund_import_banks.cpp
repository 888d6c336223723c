// The editor's "Import SoundFonts" command: SoundFont files chosen one by one or a whole
// folder, their presets picked in TfImportSoundFonts and copied into the current tab's bank.
#include "banks/sf2_riff.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/custom_msg_box.h"
#include "editors/soundfont/ui/import_sound_fonts_form.h"
#include "platform/file_util.h"
#include "platform/ui_host.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

#include <exception>

namespace tv {
namespace {

constexpr int kPresetsBranch = 2;

// The editor's box asks Files or Folder; it is put back as it was in every case.
int AskFilesOrFolder(TCustomMsgBox1& box, const std::function<int(QDialog&)>& exec) {
    // This check box is shared: ReplaceSampleBox also reads it, even when it shows no question.
    // The tick is therefore saved here and set back after the answer, or the borrowed "Remember
    // this choice" would leak into the next sample import.
    const bool wasChecked = box.cbKeepTuning->isChecked();
    box.DlgKind = DlgType::Confirmation;
    box.laMsg->setText("Choose \"Files...\" (for one or more), or \"Folder...\" for all files in a "
                       "folder");
    box.btnYes->setText("Files...");
    box.btnYesToAll->setText("Folder...");
    box.btnNo->setEnabled(false);
    box.cbKeepTuning->setText("Remember this choice for now");
    box.cbKeepTuning->setChecked(false);
    const int answer = exec ? exec(box) : box.exec();
    box.RestoreLabels();
    box.cbKeepTuning->setChecked(wasChecked);
    return answer;
}

} // namespace

void TBrelundForm::mnuImportSoundFontsClick() {
    if (browserActive_) return;
    TSoundFontData* slot = GetCurrSf2(nullptr);
    if (!slot) return;
    // An empty tab gets a bank through btnNewFileClick first. The slot is fetched again because
    // that command may change what is current, and the import ends if there is still no bank.
    if (!slot->Sf2File) {
        btnNewFileClick();
        slot = GetCurrSf2(nullptr);
        if (!slot || !slot->Sf2File) return;
    }
    PlayStop();
    const int how = AskFilesOrFolder(*CustomMsgBox1(), ExecDialog);
    std::vector<std::string> files;
    // mrYesToAll stands for "Folder..." and mrYes for "Files...", as relabelled in
    // AskFilesOrFolder. Other answers leave before anything is touched.
    if (how == mrYesToAll) {
        const std::string folder =
            host_.ChooseFolder("Import SoundFonts from folder:", manyFilesPath_);
        if (folder.empty()) return;
        manyFilesPath_ = folder;
        files = ListFiles(folder, "*.sf2", false);
    } else if (how == mrYes) {
        // The dialog starts from the last single-file path and falls back to the last import
        // folder. The folder remembered afterwards is that of the first chosen file.
        files = FileDialogs.OpenFiles(this, lastFilePath_.empty() ? manyFilesPath_ : lastFilePath_);
        if (files.empty()) return;
        manyFilesPath_ = ExtractFilePath(files.front());
    } else {
        return;
    }
    if (!ImportSoundFontsForm) ImportSoundFontsForm = new TfImportSoundFonts(this);
    TfImportSoundFonts& f = *ImportSoundFontsForm;
    TSf2Riff& bank = *slot->Sf2File;
    RPresetData* last = nullptr;
    int total = 0;
    bool ok = false;
    // If CreatePresetLists throws, ok is still false, so the method reports the error, cleans up
    // the form and leaves without storing the folder or rebuilding the tree.
    try {
        f.CreatePresetLists(files);
        ok = (ExecDialog ? ExecDialog(f) : f.exec()) == mrOk;
        if (ok) {
            BusyCursor busy;
            AddUndo(slot, TUndoActions::UndoAll); // the import goes on when it is refused
            total = CopyPresetList(bank, f.AllCheckedPresets(),
                                   f.Run(f.cbUseExistingSample->isChecked()), presetCopyAnswers_,
                                   last, [this](const std::function<void()>& w) { WriteBank(w); });
        }
    } catch (const std::exception&) {
        MessageDlg("An exception occurred! Could not add all SoundFonts.", DlgType::Error, mbOK);
    }
    // The form is kept for the next import, so its lists are cleared after OK, Cancel and an
    // exception alike.
    f.CleanUp();
    if (!ok) return;
    DalmikStore(store_).WriteString("Files", "Last many files path", manyFilesPath_);
    // The three branches are rebuilt before GotoPreset below, which searches the tree and would
    // not find a preset that has no node yet.
    if (total > 0) {
        bank.FChanged = true;
        Sf2HasChanged(slot);
        BuildSampleNode(slot);
        BuildInstNode(slot);
        BuildPresetNode(slot);
    }
    BankTreeModel* model = models_[size_t(selected_)];
    trees_[size_t(selected_)]->expand(model->IndexOf(model->Root(kPresetsBranch)));
    // CopyPresetList reports through last which preset to show; it stays null when there is none,
    // and the focus is then left alone.
    if (last) GotoPreset(slot, last->Bank, last->Preset);
}

} // namespace tv
