// "Add samples in folder": TNewSplitsForm lists the WAV files of one or more folders, then each
// checked file becomes a one-key split of a new instrument played by a new preset.
#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "editors/soundfont/bulk_folder_import.h"
#include "editors/soundfont/bulk_folder_keys.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "editors/soundfont/ui/new_splits_form.h"
#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/ui_host.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace tv {
namespace {

// Collects WAV files from one or more folders in a checkable list, then passes the checked paths
// to ImportFolderFiles together with callbacks that write the bank, ask for the preset name and
// update the selection. The dialog is shared with New Instrument, so a guard object switches it to
// folder mode for as long as the command runs. Every list item stores its own folder under this
// role, because the list can mix files of several folders. A finished import ends with the three
// tree branches rebuilt and a jump to the new preset.
constexpr int kFolderRole = Qt::UserRole + 7;

// Prepares TNewSplitsForm for the folder import, and gives it back as New Instrument uses it.
class FolderDialogSetup {
public:
    explicit FolderDialogSetup(TNewSplitsForm& f) : f_(f) { Set(true); }
    // Runs on every way out of the command, cancelling included. It clears the list, so the
    // checked files must be read before the guard goes.
    ~FolderDialogSetup() { Set(false); }
    FolderDialogSetup(const FolderDialogSetup&) = delete;
    FolderDialogSetup& operator=(const FolderDialogSetup&) = delete;

private:
    void Set(bool folder) {
        f_.btnAddMore->setVisible(folder);
        if (folder) f_.rbSamples->setChecked(true);
        for (QWidget* w :
             {static_cast<QWidget*>(f_.cbFiles), static_cast<QWidget*>(f_.cbSourceInstru),
              static_cast<QWidget*>(f_.rgSamplesOrSplits)})
            w->setEnabled(!folder);
        f_.clbSamples->clear();
        // Folder mode sorts by item text, so files of different folders interleave; the order in
        // which the folders were added is lost.
        f_.clbSamples->setSortingEnabled(folder);
        f_.edName->setVisible(true);
        f_.laName->setVisible(true);
        f_.edName->setReadOnly(false);
        f_.setWindowTitle("New Instrument");
        f_.edName->setText("NewInstr");
    }

    TNewSplitsForm& f_;
};

} // namespace

void TBrelundForm::mnuAddSamplesClick() {
    // The dialog is one shared object: starting again while it is open would clear the list in
    // use.
    if (browserActive_ || NewSplitsForm->isVisible()) return;
    TSoundFontData* slot = GetCurrSf2(nullptr);
    // An empty slot first gets a new bank. The slot is fetched again afterwards, and the command
    // ends if there is still no bank.
    if (slot && !slot->Sf2File) {
        btnNewFileClick();
        slot = GetCurrSf2(nullptr);
    }
    if (!slot || !slot->Sf2File) return;
    TSf2Riff& bank = *slot->Sf2File;
    TNewSplitsForm& f = *NewSplitsForm;
    FolderDialogSetup setup(f);
    // This changes the main window's caption, not the dialog's; each return below calls
    // RefreshCaption first to put it back.
    setWindowTitle("Add samples from folder:");
    PlayStop();
    int answer = mrCancel;
    // Each round adds one folder to the list, and mrRetry from the dialog asks for another.
    // Earlier items and their check marks stay, and a folder chosen twice is listed twice.
    // Cancelling the folder choice ends the whole command without an import.
    for (;;) {
        const std::string folder = host_.ChooseFolder("Add samples from folder:", manyFilesPath_);
        if (folder.empty() || !DirectoryExists(folder)) {
            RefreshCaption();
            return;
        }
        manyFilesPath_ = folder;
        for (const std::string& name : WavFilesInFolder(folder)) {
            auto* item = new QListWidgetItem(QString::fromStdString(name));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
            item->setData(kFolderRole, QString::fromStdString(folder));
            f.clbSamples->addItem(item);
        }
        f.Label1->setText(QString::fromStdString(
            Format("%d samples in list. Press button to add more", f.clbSamples->count())));
        answer = ExecDialog ? ExecDialog(f) : f.exec();
        if (answer != mrRetry) break;
    }
    FolderImportResult result;
    if (answer == mrOk) {
        std::vector<std::string> files;
        // Paths follow the list's sorted order: folder "/snd/a" and text "kick.wav" give
        // "/snd/a/kick.wav".
        for (int i = 0; i < f.clbSamples->count(); ++i) {
            const QListWidgetItem* item = f.clbSamples->item(i);
            if (item->checkState() == Qt::Checked)
                files.push_back(item->data(kFolderRole).toString().toStdString() + "/" +
                                item->text().toStdString());
        }
        FolderImportSteps steps;
        steps.Write = [this](const std::function<void()>& write) { WriteBank(write); };
        steps.PresetName = []() -> std::optional<std::string> {
            std::string name = "New Preset";
            if (!Ui().InputQuery("Name for new Preset", "Name:", name)) return std::nullopt;
            return name;
        };
        steps.InstrumentMade = [this, slot](RInstData* inst) {
            Selection().SelectedInstrument = slot->SelInstDataA = inst;
            Pages->SplitsUpdate();
        };
        steps.PresetMade = [slot](RPresetData* preset) {
            Selection().SelectedPreset = slot->SelPresetDataA = preset;
        };
        result = ImportFolderFiles(bank, f.edName->text().toStdString(), files, steps);
        // The model's primitives marked the bank changed; no undo state records it.
        Sf2HasChanged(slot);
        if (!result.Completed) {
            RefreshCaption();
            return;
        }
        if (!result.LastFolder.empty()) manyFilesPath_ = result.LastFolder;
        DalmikStore(store_).WriteString("Files", "Last many files path", manyFilesPath_);
    }
    // GotoPreset comes last so that it works on the rebuilt branches.
    BuildInstNode(slot);
    BuildSampleNode(slot);
    BuildPresetNode(slot);
    RefreshCaption();
    GotoPreset(slot, result.Bank, result.Program);
}

} // namespace tv
