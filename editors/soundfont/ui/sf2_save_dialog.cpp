/*
 * Adapts the program's file dialog to saving and switches it between two file types. RunSaveDialog
 * sets the type, Folder and Filename before exec, since FormShow reads the last two. The list
 * filter and DefExt change together in ShowSnapshotTypes.
 */
#include "editors/soundfont/ui/sf2_save_dialog.h"

#include "browser/file_name_rules.h"
#include "core/file_types.h"
#include "platform/file_util.h"

#include <QComboBox>
#include <QPushButton>

namespace tv {

TSaveDialog::TSaveDialog(bool xpMode, QWidget* parent) : TfOpenSaveDialog(xpMode, parent) {
    setObjectName("SaveDialog");
    setWindowTitle("Save SoundFont");
    FolderHistory = "FolderHistory SF2";
    SaveDlg = true;
    FormCreate();
    DefExt = ".sf2";
    SetRightPanelWidth(5); // nothing goes beside the list
    ShowSnapshotTypes(false);
}

void TSaveDialog::ShowSnapshotTypes(bool snapshot) {
    cbFileType->clear();
    cbFileType->addItem(snapshot ? "Dalmik Snapshot files (*.snap)"
                                 : "SoundFont files only (*.sf2)");
    cbFileType->setCurrentIndex(0);
    SetListFilter(snapshot ? "*.snap" : "*.sf2");
    DefExt = snapshot ? ".snap" : ".sf2";
}

void TSaveDialog::FormShow() {
    if (!Folder.empty() && DirectoryExists(Folder)) GoToFolder(Folder);
    TfOpenSaveDialog::FormShow();
    SetComboText(browser::NamePart(Filename));
    btnOpenSave->setText("Save");
}

// Only a file whose lower-case extension equals DefExt lends its name to the name box.
void TSaveDialog::ListSelectItem(const std::string& path) {
    TfOpenSaveDialog::ListSelectItem(path);
    if (LowCaseFileExt(path) == DefExt) SetComboText(browser::NamePart(path));
}

void TSaveDialog::ListDblClick() {
    TfOpenSaveDialog::ListDblClick();
    if (btnOpenSaveTag == 1) { // a folder was entered
        btnOpenSaveTag = 0;
        return;
    }
    // A double click on anything but a folder counts as pressing Save.
    btnOpenSaveClick();
}

// Folder changes only on result 1, so a cancelled dialog keeps the folder it was given.
void TSaveDialog::done(int result) {
    if (result == 1) Folder = CurrentFolder();
    TfOpenSaveDialog::done(result);
}

std::optional<std::string> RunSaveDialog(TSaveDialog& dialog, const std::string& folder,
                                         const std::string& name, bool snapshot) {
    dialog.ShowSnapshotTypes(snapshot);
    dialog.Folder = folder;
    dialog.Filename = name;
    const int result = dialog.exec();
    // The dialog object is reused, so the SoundFont type is restored after a cancel too.
    if (snapshot) dialog.ShowSnapshotTypes(false);
    if (result != 1 || dialog.Filename.empty()) return std::nullopt;
    return dialog.Filename;
}

} // namespace tv
