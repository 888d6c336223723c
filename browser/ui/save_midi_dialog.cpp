/*
 * Sets the base file dialog up for saving MIDI and adds the choice between format 0 and 1.
 * RunSaveMidi is the way through it: it presets MustSave, the format and the name, runs the dialog
 * and returns the final name and format. Closing passes through done(), which refuses anything but
 * OK while MustSave is set and completes the extension.
 */
#include "browser/ui/save_midi_dialog.h"

#include "browser/file_name_rules.h"
#include "core/file_types.h"
#include "platform/file_util.h"
#include "platform/ui_host.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tv::browser {
namespace {

// The list filters of the two file types.
constexpr const char* kMidiFilter = "*.mid;*.midi;*.rmi;*.kar";
constexpr const char* kAllFilter = "*.*";

} // namespace

TfSaveMidiDialog::TfSaveMidiDialog(bool xpMode, const std::string& midiFolder, QWidget* parent)
    : TfOpenSaveDialog(xpMode, parent) {
    setObjectName("fSaveMidiDialog");
    setWindowTitle("Save Midi");
    FolderHistory = "FolderHistory MIDI";
    DefPath = midiFolder;
    SaveDlg = true;
    FormCreate();
    SetListFilter(kMidiFilter);
    DefExt = ".mid";
    SetRightPanelWidth(5); // the format choice goes below, the list takes the width
    cbFileType->clear();
    cbFileType->addItems({"Midi-type files (*.mid)", "All files (*.*)"});
    cbFileType->setCurrentIndex(0);
    connect(cbFileType, &QComboBox::activated, this,
            [this](int index) { SetListFilter(index == 1 ? kAllFilter : kMidiFilter); });

    rgFormat = new QGroupBox("Save as MIDI Format", this);
    rgFormat->setObjectName("rgFormat");
    rgFormat->installEventFilter(this);
    auto* column = new QVBoxLayout(rgFormat);
    formats_ = {new QRadioButton("0 - all tracks merged into one (but separate channels)"),
                new QRadioButton("1 - all tracks separated into streams")};
    // The layout makes rgFormat the parent of the buttons: it owns them, and Qt then keeps one of
    // the siblings ticked at a time, which Format() relies on.
    for (QRadioButton* item : formats_)
        column->addWidget(item);
    SetFormat(1);
    LowerPanel()->addWidget(rgFormat);
}

int TfSaveMidiDialog::Format() const {
    return formats_[0]->isChecked() ? 0 : 1;
}

void TfSaveMidiDialog::SetFormat(int format) {
    formats_[format == 0 ? 0 : 1]->setChecked(true);
}

void TfSaveMidiDialog::FormShow() {
    TfOpenSaveDialog::FormShow();
    // Set at each showing, as one dialog can be run with and without MustSave.
    btnCancel->setEnabled(!MustSave);
}

void TfSaveMidiDialog::done(int result) {
    if (result != 1 && MustSave) {
        MessageDlg("You MUST save the file now", DlgType::Information, mbOK);
        return;
    }
    // Tested on the name alone, so a dot in a folder does not count: "song" becomes "song.mid",
    // "song.kar" stays.
    if (result == 1 && !Filename.empty() && LowCaseFileExt(NamePart(Filename)).empty())
        Filename += ".mid";
    TfOpenSaveDialog::done(result);
}

void TfSaveMidiDialog::ListSelectItem(const std::string& path) {
    TfOpenSaveDialog::ListSelectItem(path);
    if (!FileExists(path) || LowCaseFileExt(path) != ".mid") return;
    SetComboText(NamePart(path));
    // Comes after SetComboText: if the new text runs cbFileNameChange, that turns the button on
    // again.
    btnOpenSave->setEnabled(!IsReadOnlyFile(path));
}

void TfSaveMidiDialog::cbFileNameChange() {
    TfOpenSaveDialog::cbFileNameChange();
    // A typed name leaves the read-only file the list had chosen.
    btnOpenSave->setEnabled(true);
}

void TfSaveMidiDialog::ListDblClick() {
    TfOpenSaveDialog::ListDblClick();
    if (btnOpenSaveTag == 1) { // a folder was entered
        // Cleared so that the next double click on a file is not taken for a folder.
        btnOpenSaveTag = 0;
        return;
    }
    // A read-only file keeps the Save button off, and its double click is refused alike.
    if (!Filename.empty() && btnOpenSave->isEnabled()) done(1);
}

bool TfSaveMidiDialog::eventFilter(QObject* watched, QEvent* event) {
    // Moving the mouse onto the format group closes the open file list; the event still goes on to
    // the base.
    if (watched == rgFormat && event->type() == QEvent::Enter) HideFileList();
    return TfOpenSaveDialog::eventFilter(watched, event);
}

std::optional<SaveMidiRun> RunSaveMidi(TfSaveMidiDialog& dialog, const std::string& name,
                                       bool mustSave, int format) {
    dialog.MustSave = mustSave;
    dialog.SetFormat(format);
    dialog.SelectFile(name);
    if (dialog.exec() != 1) return std::nullopt;
    return SaveMidiRun{dialog.Filename, dialog.Format()};
}

} // namespace tv::browser
