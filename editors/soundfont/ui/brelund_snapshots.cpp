// Snapshots in the editor: saving one beside the bank under a dated (and commented) name,
// the snapshot drop-down with the files to open, and the list to read or delete them.
#include "banks/sf2_riff.h"
#include "banks/snapshot_writer.h"
#include "core/file_types.h"
#include "editors/soundfont/snapshot_listing.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "platform/file_util.h"
#include "platform/ui_host.h"

#include <QAction>
#include <QMenu>

namespace tv {

void TBrelundForm::btnSaveSnapClick() {
    TSoundFontData* sfd = GetCurrSf2(nullptr);
    if (!sfd || !sfd->Sf2File) return;
    TSf2Riff& bank = *sfd->Sf2File;
    const std::string base = ChangeFileExt(bank.FileName, "");
    std::string comment;
    if (ActionNamed("SnapshotComments1")->isChecked()) {
        std::string typed;
        if (Ui().InputQuery("Add a short comment to file name?", "Comment", typed)) comment = typed;
    }
    std::string name = SnapshotFileName(
        base, SnapshotSuffix(comment), ActionNamed("UniqueSnapshots1")->isChecked(),
        FileDialogs.Clock, [](const std::string& f) { return FileExists(f); });
    // A bank never saved has no folder of its own: the user picks where the snapshot goes.
    if (ExtractFilePath(name).empty() || bank.newFile) {
        std::string folder = ExtractFilePath(name);
        if (folder.empty()) folder = lastFilePath_.empty() ? host_.DocumentsFolder : lastFilePath_;
        const std::optional<std::string> chosen =
            FileDialogs.SaveFile(this, folder, ExtractFileName(name), true);
        if (!chosen) return;
        name = *chosen;
    }
    const bool saved = SaveSnapshot(bank, name);
    if (saved) {
        sfd->SnapShotFile = name;
        bank.newFile = false;
    } else {
        MessageDlg("Could not save Snapshot file", DlgType::Error, mbOK);
        sfd->SnapShotFile.clear();
    }
    Sf2HasChanged(sfd);
    sfd->SnapShotSaved = saved;
}

std::string TBrelundForm::ManageSnapshots(const std::string& fileName, SnapshotAnchor anchor) {
    if (browserActive_) return {};
    std::string file = fileName;
    if (file.empty()) {
        const TSoundFontData* sfd = GetCurrSf2(nullptr);
        if (!sfd || !sfd->Sf2File) return {};
        file = sfd->Sf2File->FileName;
    }
    SnapshotFiles = ListSnapshots(file, NewerSnapshotsOnly);
    if (anchor == SnapshotAnchor::None) return {};
    std::string chosen;
    if (!SnapshotFiles.empty()) {
        const bool fromOpen = anchor == SnapshotAnchor::OpenFile;
        const QPoint at = BelowButton(fromOpen ? nullptr : ActionNamed("btnSnapshot"));
        chosen = FileDialogs.ChooseSnapshot(this, at, file, SnapshotFiles, fromOpen).value_or("");
        SnapshotFiles.clear();
    } else if (anchor == SnapshotAnchor::Snapshot) {
        MessageDlg("No Snapshots available for this SoundFont", DlgType::Information, mbOK);
    }
    return chosen;
}

void TBrelundForm::mnuManageSnapshotsClick() {
    const std::string chosen = ManageSnapshots("", SnapshotAnchor::Snapshot);
    if (!chosen.empty()) OpenSoundFont(chosen, false);
}

void TBrelundForm::FillSnapshotMenu() {
    auto* files = pmSnapshot->findChild<QMenu*>("mnuReadSnap");
    files->clear();
    ManageSnapshots("", SnapshotAnchor::None);
    files->setEnabled(!SnapshotFiles.empty());
    for (const std::string& file : SnapshotFiles) {
        // The path travels with the item: an "&" in it is shown, not taken as a shortcut.
        QAction* item = files->addAction(QString::fromStdString(file).replace("&", "&&"));
        connect(item, &QAction::triggered, this, [this, file] { OpenSoundFont(file, false); });
    }
}

} // namespace tv
