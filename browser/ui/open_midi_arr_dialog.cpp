/*
 * Extends the base file dialog with a strip about the selected file's arrangement and a way to
 * swap the file types. The work happens in overridden handlers: showing the window sets it up for
 * open, save or delete, and selecting a file updates the strip. The name combo and the list
 * influence each other, and mark_ records which of them started a change.
 */
#include "browser/ui/open_midi_arr_dialog.h"

#include "browser/file_name_rules.h"
#include "browser/midi_arr_choices.h"
#include "browser/ui/file_name_combo.h"
#include "core/common.h"
#include "core/file_types.h"
#include "platform/file_util.h"
#include "platform/ui_host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <cmath>

namespace tv::browser {

TfOpenMidiArrDlg::TfOpenMidiArrDlg(bool xpMode, const std::string& midiPath, QWidget* parent)
    : TfOpenSaveDialog(xpMode, parent) {
    setObjectName(xpMode ? "TfOpenMidiArrDlgXP" : "TfOpenMidiArrDlg");
    setWindowTitle("Open Midi or Arrangement");
    // FormCreate checks DefPath and builds the favourites menu from FolderHistory, so both are set
    // before it is called.
    FolderHistory = "FolderHistory MIDI";
    DefPath = midiPath;
    SaveDlg = false;
    FormCreate();
    cbFileType->clear();
    for (const FileType& type : kMidiArrFileTypes)
        cbFileType->addItem(type.Item);
    cbFileType->setCurrentIndex(0);
    SetListFilter(kMidiArrFileTypes[0].Filter);
    // Set after FormCreate, which clears DefExt.
    DefExt = ".mid";
    SetRightPanelWidth(5);
    for (int i = 0; i < cbFileType->count(); ++i)
        fileTypes_ << cbFileType->itemText(i);
    // While SaveFileTypes has its single entry in the combo, the counts differ, and picking index
    // 0 must not bring back the first MIDI filter.
    connect(cbFileType, &QComboBox::activated, this, [this](int index) {
        if (cbFileType->count() == static_cast<int>(kMidiArrFileTypes.size()) && index >= 0)
            SetListFilter(kMidiArrFileTypes[static_cast<size_t>(index)].Filter);
    });

    paArrData = new QWidget(this);
    paArrData->setObjectName("paArrData");
    paArrData->setMouseTracking(true);
    paArrData->installEventFilter(this);
    cbReadArr = new QCheckBox("Open Arrangement file", paArrData);
    cbReadArr->setObjectName("cbReadArr");
    cbReadArr->setChecked(true);
    stArrFile = new QLabel("(none)", paArrData);
    stArrFile->setObjectName("stArrFile");
    stArrFile->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    stArrFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* strip = new QHBoxLayout(paArrData);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->addWidget(cbReadArr);
    strip->addWidget(stArrFile, 1);
    LowerPanel()->addWidget(paArrData);
}

int TfOpenMidiArrDlg::Scaled(int pixels) const {
    // The classic dialog scales by its own screen, the XP one by the program's factor.
    double scale = Common().ScreenScale;
    if (!XPMode() && screen()) scale = screen()->logicalDotsPerInch() / 96.0;
    return static_cast<int>(std::nearbyint(pixels * scale));
}

// There is one slot for the remembered filter and index: a second call before RestoreFileTypes
// would store the swapped-in values and lose the real ones.
void TfOpenMidiArrDlg::SaveFileTypes(const std::string& ft1, const std::string& filter) {
    ft_ = ListFilter();
    ftIx_ = cbFileType->currentIndex();
    cbFileType->clear();
    cbFileType->addItem(QString::fromStdString(ft1));
    cbFileType->setCurrentIndex(0);
    SetListFilter(filter);
}

void TfOpenMidiArrDlg::RestoreFileTypes() {
    // Refilling the combo by code does not send activated, so the list filter is set here
    // directly.
    SetListFilter(ft_);
    cbFileType->clear();
    cbFileType->addItems(fileTypes_);
    cbFileType->setCurrentIndex(ftIx_);
    SaveDlg = false;
}

void TfOpenMidiArrDlg::FormShow() {
    // The base goes first, as it writes Open or Save on the button and delete mode then replaces
    // that.
    TfOpenSaveDialog::FormShow();
    cbFileName->clear();
    if (DeleteArrDlg) {
        btnOpenSave->setText("Delete");
    } else if (SaveDlg) {
        cbReadArr->setText("Save Midi data in arrangement");
        cbReadArr->setMinimumWidth(Scaled(300));
        stArrFile->hide();
    } else {
        cbReadArr->setText("Open Arrangement file");
        cbReadArr->setMinimumWidth(Scaled(129)); // at least: the caption must fit
        stArrFile->show();
        paArrData->setFixedHeight(Scaled(30));
        for (const std::string& file : MostRecentFiles(Common().IniFileName))
            cbFileName->addItem(QString::fromStdString(file));
    }
    // Clearing the drop-down list emptied the text: the chosen file's name comes back.
    SetComboText(NamePart(Filename));
}

void TfOpenMidiArrDlg::ListSelectItem(const std::string& path) {
    TfOpenSaveDialog::ListSelectItem(path);
    if (path.empty()) return;
    // With mark_ at 0 the user picked the item, so its name goes into the combo; a refused
    // extension returns before name and strip are touched. Otherwise the combo caused the
    // selection, and its text is left alone while the strip is updated.
    if (mark_ == 0) {
        if (!IsGoodFileExt(path)) return;
        SetComboText(NamePart(path));
    }
    mark_ = 0;
    const ArrStrip strip = StripFor(path);
    stArrFile->setText(QString::fromStdString(strip.Text));
    stArrFile->setToolTip(stArrFile->text());
    cbReadArr->setEnabled(strip.ReadArrEnabled);
}

void TfOpenMidiArrDlg::cbFileNameChange() {
    // Typing turns 0 into 1, which shields the typed text. After the drop-down has closed, 2 turns
    // into 0, so a selection made by the base call writes the chosen file's name into the combo.
    mark_ = mark_ == 0 ? 1 : 0;
    TfOpenSaveDialog::cbFileNameChange();
    mark_ = 0;
}

void TfOpenMidiArrDlg::cbFileNameCloseUp() {
    TfOpenSaveDialog::cbFileNameCloseUp();
    mark_ = 2;
}

void TfOpenMidiArrDlg::btnOpenSaveClick() {
    TfOpenSaveDialog::btnOpenSaveClick();
    if (result() == 1) return;
    // In open mode a file chosen in the list counts even when the typed text was refused.
    if (!SaveDlg && FileExists(Filename)) done(1);
}

void TfOpenMidiArrDlg::ListDblClick() {
    TfOpenSaveDialog::ListDblClick();
    if (XPMode()) return; // the XP dialog leaves a double-clicked file to the Save button
    // The comparison keeps a file chosen earlier from being accepted when the double-click was on
    // something else.
    if (result() != 1 && FileExists(Filename) && Filename == SelectedPath()) done(1);
}

bool TfOpenMidiArrDlg::ListKeyPress(int key) {
    if (XPMode()) return TfOpenSaveDialog::ListKeyPress(key);
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    const std::string path = SelectedPath();
    if (path.empty()) return false;
    if (DirectoryExists(path)) return TfOpenSaveDialog::ListKeyPress(key);
    Filename = path;
    if (!SaveDlg ||
        MessageDlg("Overwrite existing Arrangement?", DlgType::Confirmation, mbYes | mbNo) == mrYes)
        done(1);
    return true;
}

bool TfOpenMidiArrDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == paArrData && event->type() == QEvent::Enter) HideFileList();
    // The base must still see each event, because its lists and name combo are watched through
    // this same filter.
    return TfOpenSaveDialog::eventFilter(watched, event);
}

} // namespace tv::browser
