// The base file dialog: SelectFile, the name combo with its auto-complete list, and the
// Open/Save button.
#include "browser/file_name_rules.h"
#include "browser/select_file.h"
#include "browser/ui/file_name_combo.h"
#include "browser/ui/open_save_dialog.h"
#include "platform/file_util.h"
#include "platform/ui_host.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cctype>

namespace tv::browser {
namespace {

// The length test has to come first, since std::equal reads as many characters of the text as the
// prefix has. An empty prefix matches every text.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (prefix.size() > text.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

} // namespace

// Filename is taken from the plan even if its folder does not exist; the list then stays where it
// is. The move comes before the selection, because ShowFolder drops any selection still waiting
// for a folder to load.
void TfOpenSaveDialog::SelectFile(const std::string& fn) {
    const SelectFilePlan plan = PlanSelectFile(fn, DefPath);
    if (plan.Ignored) return;
    Filename = plan.Filename;
    if (DirectoryExists(plan.Folder) && plan.Folder != folder_) GoToFolder(plan.Folder);
    ListView()->clearSelection();
    if (!plan.Name.empty()) SelectListItem(plan.Folder + plan.Name);
    if (cbFileName->currentText().toStdString() != plan.Name) SetComboText(plan.Name);
}

void TfOpenSaveDialog::SetComboText(const std::string& text) {
    // setEditText does not raise textEdited, so text set here does not run cbFileNameChange.
    cbFileName->setEditText(QString::fromStdString(text));
}

void TfOpenSaveDialog::Invalid() {
    MessageDlg("Invalid file name", DlgType::Error, mbOK);
    SetComboText(NamePart(Filename));
}

void TfOpenSaveDialog::ChangePath(const std::string& folder) {
    GoToFolder(folder);
    SetComboText(NamePart(Filename));
}

void TfOpenSaveDialog::btnOpenSaveClick() {
    HideFileList();
    // An earlier result must not linger when the decision keeps the dialog open.
    setResult(0);
    ApplyAccept(TypedNameOutcome());
}

AcceptOutcome TfOpenSaveDialog::TypedNameOutcome() const {
    AcceptRequest request;
    request.Text = cbFileName->currentText().toStdString();
    request.CurrentFolder = folder_;
    request.Filename = Filename;
    request.DefExt = DefExt;
    request.Filter = filter_;
    request.SaveDlg = SaveDlg;
    request.SaveAudioDlg = SaveAudioDlg;
    request.XPMode = xp_;
    return AcceptTypedName(request);
}

void TfOpenSaveDialog::ApplyAccept(const AcceptOutcome& outcome) {
    // A move can come with any action, so it is done first; Invalid and OpenFolder then replace
    // the combo text again.
    if (!outcome.MovedTo.empty()) {
        SetComboText(outcome.ComboText);
        GoToFolder(outcome.MovedTo);
    }
    switch (outcome.Action) {
    case AcceptAction::Nothing:
        return;
    case AcceptAction::Invalid:
        Invalid();
        return;
    case AcceptAction::OpenFolder:
        ChangePath(outcome.Folder);
        return;
    case AcceptAction::Accept:
        Filename = outcome.File;
        done(1);
        return;
    case AcceptAction::AskOverwrite:
        if (MessageDlg("Overwrite existing file?", DlgType::Confirmation, mbYes | mbNo) == mrYes) {
            Filename = outcome.File;
            done(1);
        }
        return;
    case AcceptAction::SetFilename:
        Filename = outcome.File;
        return;
    case AcceptAction::FileDoesNotExist:
        MessageDlg("File does not exist", DlgType::Error, mbOK);
        Filename.clear();
        return;
    }
}

void TfOpenSaveDialog::cbFileNameChange() {
    cbFileName->hidePopup();
    const std::string text = cbFileName->currentText().toStdString();
    ShowCompletions();
    if (!xp_ && !JoinableText(text)) {
        MessageDlg("File name error: control characters are not allowed in a file name",
                   DlgType::Error, mbOK);
        return;
    }
    const std::string full = GetCanon(folder_, text);
    // A name to save under need not exist yet, so the button is left as it is.
    if (SaveDlg) return;
    // Off until the name proves to exist: with folder_ "/music/" the text "a.mid" is tested as
    // "/music/a.mid".
    btnOpenSave->setEnabled(false);
    if (!text.empty() && FileExists(full)) {
        // A full path from elsewhere (a recent file) takes the list to its folder; a relative
        // one stays relative to the folder shown until it is accepted.
        if (text.front() == '/' && FolderPart(full) != folder_) GoToFolder(FolderPart(full));
        SelectListItem(full);
        // The Timer1 handler cuts a full path in the combo down to its name, which still means the
        // same file because the list has moved to that folder by then.
        Timer1->start();
        btnOpenSave->setEnabled(true);
    }
}

void TfOpenSaveDialog::ShowCompletions() {
    const std::string text = cbFileName->currentText().toStdString();
    lbFiles->clear();
    // An empty text would match every listed name, so it shows no list.
    if (text.empty() || !ValidNameChars(text)) {
        HideFileList();
        return;
    }
    QStringList rows;
    for (const std::string& name : ListedFileNames())
        if (GoodExtension(name, filter_) && StartsWithNoCase(name, text))
            rows << QString::fromStdString(name);
    if (rows.isEmpty()) {
        HideFileList();
        return;
    }
    lbFiles->addItems(rows);
    const QPoint below = cbFileName->mapTo(this, QPoint(0, cbFileName->height()));
    lbFiles->setGeometry(below.x(), below.y(), cbFileName->width(),
                         lbFilesHeight_ > 0 ? lbFilesHeight_ : lbFiles->height());
    // With a current row set, Down and then Enter (see eventFilter) take the first match.
    lbFiles->setCurrentRow(0);
    lbFiles->show();
    lbFiles->raise();
}

// Serves both uses of lbFiles, completions and search results. A row of -1, meaning no current
// row, is ignored.
void TfOpenSaveDialog::lbFilesClick(int row) {
    if (row < 0 || row >= lbFiles->count()) return;
    // Copied out first, because clear() below deletes the item.
    const std::string text = lbFiles->item(row)->text().toStdString();
    HideFileList();
    if (xp_) {
        SetComboText(text);
    } else {
        std::string name = text;
        // "/music/old/a.mid" moves the list to "/music/old/" and leaves "a.mid" as the name; a
        // completion has no folder part and stays in folder_.
        if (!FolderPart(text).empty()) { // a search result
            GoToFolder(FolderPart(text));
            name = NamePart(text);
        }
        if (lbFilesHeight_ > 0) lbFiles->resize(lbFiles->width(), lbFilesHeight_);
        SelectListItem(folder_ + name);
        SetComboText(name);
    }
    if (!SaveDlg) btnOpenSave->setEnabled(true);
    lbFiles->clear();
}

// Undoes the disabling in cbFileNameChange whatever the text is; btnOpenSaveClick checks the text
// when pressed.
void TfOpenSaveDialog::cbFileNameCloseUp() {
    if (!SaveDlg) btnOpenSave->setEnabled(true);
}

} // namespace tv::browser
