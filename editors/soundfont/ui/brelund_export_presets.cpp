// The editor's export commands: "Save &Presets as files" writes the selected preset, or every
// preset, into a SoundFont file of its own while TStopForm offers "Stop"; "Save list of Presets
// (as text)" writes the bank's information fields and preset lines to a text file.
#include "banks/sf2_riff.h"
#include "editors/soundfont/preset_export.h"
#include "editors/soundfont/preset_list_text.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/stop_form.h"
#include "platform/file_util.h"
#include "platform/ui_host.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTreeView>

#include <filesystem>

namespace tv {
namespace {

// Branch number of the presets for BankTreeModel::Root.
constexpr int kPresetsBranch = 2;

} // namespace

// Returns pointers that the bank still owns. With all set, they come in the bank's own order;
// otherwise there is at most one. An empty result makes the caller report that nothing is
// selected.
std::vector<RPresetData*> TBrelundForm::PresetsToExport(TSf2Riff& bank, bool all) {
    std::vector<RPresetData*> presets;
    if (all) {
        for (auto& p : bank.AllPresets)
            presets.push_back(p.get());
        return presets;
    }
    BankTreeModel* model = models_[size_t(selected_)];
    QItemSelectionModel* selection = trees_[size_t(selected_)]->selectionModel();
    if (!selection) return presets;
    for (const auto& child : model->Root(kPresetsBranch)->Children)
        if (selection->isSelected(model->IndexOf(child.get())) && child->Data.Prst) {
            presets.push_back(child->Data.Prst);
            // Stops at the first selected preset, so of several selected ones only the topmost is
            // exported.
            break;
        }
    return presets;
}

void TBrelundForm::SavePresetsFilesClick() {
    if (browserActive_) return;
    TSoundFontData* slot = GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File || selected_ >= kBankTabs) return;
    PlayStop();
    TSf2Riff& bank = *slot->Sf2File;
    MessageRequest q;
    q.caption = "Save preset(s) to file(s)";
    q.text = "Save only selected preset (Yes) or ALL presets (Yes To All)?";
    q.type = DlgType::Confirmation;
    // Yes stands for the one selected preset and Yes to All for the whole bank; every other answer
    // ends the command.
    q.buttons = mbYes | mbCancel | mbYesToAll;
    const int which = Ui().ShowMessage(q);
    if (which != mrYes && which != mrYesToAll) return;
    const bool all = which == mrYesToAll;
    const std::vector<RPresetData*> presets = PresetsToExport(bank, all);
    if (presets.empty()) {
        MessageDlg("Nothing selected!", DlgType::Error, mbOK);
        return;
    }
    const QString caption = windowTitle();
    setWindowTitle("Save selected/all Presets to folder: ");
    // Starts in the folder used last, or next to the bank's own file the first time. The window
    // caption is put back before the result is examined, so a cancelled choice does not leave the
    // prompt in the title.
    const std::string folder = host_.ChooseFolder(
        "Save selected/all Presets to folder: ",
        presetFilesFolder_.empty() ? ExtractFilePath(bank.FileName) : presetFilesFolder_);
    setWindowTitle(caption);
    if (folder.empty()) return;
    presetFilesFolder_ = folder;
    if (!DirectoryExists(folder)) return;

    int saved = 0;
    {
        BusyCursor busy;
        // Created on first use as a child of this window and only hidden afterwards, so its text
        // is cleared before each run.
        if (!StopForm) StopForm = new TStopForm(this);
        StopForm->StaticText1->clear();
        StopForm->show();
        // The export pumps events, so the window is disabled to keep other commands from changing
        // the bank halfway through. As a child, the stop form would be disabled along with it,
        // hence the explicit enabling that follows.
        setEnabled(false);
        StopForm->setEnabled(true);
        if (PauseWaveTimer) PauseWaveTimer(true);
        PresetExportHooks hooks;
        // The hooks are how ExportPresets reaches the user interface: it asks whether to stop,
        // reports the line being processed, and lets events through. Without processEvents a click
        // on Stop would not arrive until the export had ended.
        hooks.Stopped = [this] { return StopForm->Stopped(); };
        hooks.Processing = [this](const std::string& line) {
            StopForm->StaticText1->setText(QString::fromStdString(line));
        };
        hooks.ProcessMessages = [] { QApplication::processEvents(); };
        saved = ExportPresets(bank, presets, folder, all, hooks);
        // Undoes the preparations once the export returns, whether it ran through or was stopped.
        // The closing message comes after this block, when the window is usable and the busy
        // cursor gone.
        setEnabled(true);
        if (PauseWaveTimer) PauseWaveTimer(false);
        StopForm->hide();
    }
    MessageDlg("Done processing - saved " + std::to_string(saved) + " preset(s)!",
               DlgType::Information, mbOK);
}

void TBrelundForm::SavePresetsAsTextClick() {
    TSoundFontData* slot = GetCurrSf2(nullptr);
    if (!slot || !slot->Sf2File) return;
    const TSf2Riff& bank = *slot->Sf2File;
    // Only the extension is swapped, so Piano.sf2 suggests Piano.txt in the same folder.
    const std::string file =
        std::filesystem::path(bank.FileName).replace_extension(".txt").string();
    const std::optional<std::string> path =
        FileDialogs.SaveTextFile(this, "Save list of presets", file);
    if (!path) return;
    // A failed write is reported with the chosen path; a successful one ends without a message.
    if (!WriteFileAtomic(*path, PresetListFileBytes(PresetListLines(bank))))
        MessageDlg("Cannot write " + *path, DlgType::Error, mbOK);
}

} // namespace tv
