/*
 * Lets the user pick WAV files and gathers the choice for adding them to a bank. The constructor
 * sets up the base dialog for opening several files and adds a lower panel with two check boxes
 * and two names. While the dialog is open, the overrides keep Filename, the name box and the list
 * selection in step through listTag_. After it closes, Choice() turns the selection and the panel
 * into one AddSamplesChoice.
 */
#include "editors/soundfont/ui/open_wav_dialog.h"

#include "platform/file_util.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>
#include <filesystem>

namespace tv {
namespace {

// The extension is lower-cased first, so "Kick.WAV" counts too. The unsigned char parameter keeps
// std::tolower defined for bytes above 127.
bool IsWav(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return ext == ".wav";
}

} // namespace

TfOpenWavDlg::TfOpenWavDlg(bool xpMode, const std::string& defPath, QWidget* parent)
    : TfOpenSaveDialog(xpMode, parent) {
    setObjectName("TfOpenWavDlg");
    setWindowTitle("Open audio file");
    FolderHistory = "FolderHistory WAV";
    DefPath = defPath;
    SaveDlg = false;
    SetMultiSelect(true);
    FormCreate();
    DefExt = ".wav";
    SetListFilter("*.wav");
    cbFileType->clear();
    cbFileType->addItem("Audio files (*.wav)");
    cbFileType->setCurrentIndex(0);
    SetRightPanelWidth(5);

    paArrData = new QWidget(this);
    paArrData->setObjectName("paArrData");
    paArrData->setMouseTracking(true);
    // Without this filter the panel's Enter events would not reach eventFilter().
    paArrData->installEventFilter(this);
    auto* grid = new QGridLayout(paArrData);
    grid->setContentsMargins(0, 0, 0, 0);
    cbNewInstrument = new QCheckBox("Create new instrument:", paArrData);
    cbNewInstrument->setObjectName("cbNewInstrument");
    edNewInstrument = new QLineEdit("Instrument", paArrData);
    edNewInstrument->setObjectName("edNewInstrument");
    cbNewPreset = new QCheckBox("Create new preset:", paArrData);
    cbNewPreset->setObjectName("cbNewPreset");
    edNewPreset = new QLineEdit("Preset", paArrData);
    edNewPreset->setObjectName("edNewPreset");
    grid->addWidget(cbNewInstrument, 0, 0);
    grid->addWidget(edNewInstrument, 0, 1);
    grid->addWidget(cbNewPreset, 1, 0);
    grid->addWidget(edNewPreset, 1, 1);
    grid->setColumnStretch(1, 1);
    LowerPanel()->addWidget(paArrData);
    // A preset plays an instrument: asking for one asks for the other.
    connect(cbNewPreset, &QCheckBox::toggled, this, [this](bool on) {
        // Unticking the preset unlocks the instrument box but leaves it ticked.
        if (on) cbNewInstrument->setChecked(true);
        cbNewInstrument->setEnabled(!on);
    });
}

AddSamplesChoice TfOpenWavDlg::Choice() const {
    AddSamplesChoice c;
    c.Folder = std::filesystem::path(Filename).parent_path().string() + "/";
    // The outer loop runs over the listed names, so the files come out in list order: with a.wav,
    // b.wav, c.wav listed and c.wav, a.wav selected, the result is a.wav, c.wav.
    for (const std::string& name : ListedFileNames())
        for (const std::string& path : SelectedFiles())
            if (std::filesystem::path(path).filename().string() == name) c.Files.push_back(name);
    // When no listed file is selected, an existing file in Filename is the whole choice.
    if (c.Files.empty() && FileExists(Filename))
        c.Files.push_back(std::filesystem::path(Filename).filename().string());
    c.NewInstrument = cbNewInstrument->isChecked();
    c.InstrumentName = edNewInstrument->text().toStdString();
    c.NewPreset = c.NewInstrument && cbNewPreset->isChecked();
    c.PresetName = edNewPreset->text().toStdString();
    return c;
}

void TfOpenWavDlg::btnOpenSaveClick() {
    TfOpenSaveDialog::btnOpenSaveClick();
    // If the base handler has not accepted the dialog, an existing Filename is enough to close it
    // with result 1.
    if (result() != 1 && FileExists(Filename)) done(1);
}

void TfOpenWavDlg::cbFileNameChange() {
    // At 0 the tag becomes 1, so a selection made inside the base handler does not rewrite the
    // name being typed. At 2, left by cbFileNameCloseUp, it becomes 0, so such a selection is
    // taken into Filename. Afterwards it is 0 again in both cases.
    listTag_ = listTag_ == 0 ? 1 : 0;
    TfOpenSaveDialog::cbFileNameChange();
    listTag_ = 0;
}

void TfOpenWavDlg::cbFileNameCloseUp() {
    TfOpenSaveDialog::cbFileNameCloseUp();
    // Set after the base call, so it affects the next ListSelectItem or cbFileNameChange and not a
    // selection made during the close-up itself.
    listTag_ = 2;
}

void TfOpenWavDlg::ListSelectItem(const std::string& path) {
    TfOpenSaveDialog::ListSelectItem(path);
    // Done before the test for an empty path, so a change of folder clears the old name even when
    // nothing is selected there.
    if (CurrentFolder() != shownFolder_) {
        shownFolder_ = CurrentFolder();
        SetComboText({});
    }
    if (path.empty()) return;
    if (listTag_ == 0 && IsWav(path)) {
        Filename = path;
        SetComboText(std::filesystem::path(path).filename().string());
    }
    // A non-zero tag holds back one selection with a path; an empty path returns earlier and
    // leaves the tag set.
    listTag_ = 0;
}

bool TfOpenWavDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == paArrData && event->type() == QEvent::Enter) HideFileList();
    return TfOpenSaveDialog::eventFilter(watched, event);
}

} // namespace tv
