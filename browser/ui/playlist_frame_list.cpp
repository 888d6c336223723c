// TPlaylistFrame: the favourites list, its file (open, save, save as) and its editing commands.
#include "browser/playlist_file.h"
#include "browser/ui/playlist_frame.h"
#include "core/file_types.h"
#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/ini_file.h"
#include "platform/ui_host.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QUrl>

#include <filesystem>

namespace tv::browser {
namespace {

// A dot counts only when it follows the last "/", so a dotted folder name is not cut: "/a.b/list"
// comes back whole, while "/docs/rock.old.playlist" gives "/docs/rock.old".
std::string WithoutExtension(const std::string& path) {
    const size_t sep = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return path;
    return path.substr(0, dot);
}

std::string ItemText(const QListWidgetItem* item) {
    return item->text().toStdString();
}

} // namespace

std::vector<std::string> TPlaylistFrame::Entries() const {
    std::vector<std::string> entries;
    entries.reserve(size_t(lbPlayList->count()));
    for (int i = 0; i < lbPlayList->count(); ++i)
        entries.push_back(ItemText(lbPlayList->item(i)));
    return entries;
}

// Besides the flag this rewrites the caption from the bare file name: "/docs/Rock.playlist" shows
// as "Favorites List: Rock*" when changed. The hook runs on every call, even when the flag keeps
// its value.
void TPlaylistFrame::HasChanged(bool changed) {
    PlaylistHasChanged = changed;
    const std::string name = std::filesystem::path(FName).stem().string();
    gbFavList->setTitle(QString::fromStdString("Favorites List: " + name + (changed ? "*" : "")));
    hooks.ChangedStateShown();
}

// Shows the path instead of the bare name and leaves PlaylistHasChanged alone; the next HasChanged
// call replaces this caption.
void TPlaylistFrame::ShowFullPathCaption() {
    gbFavList->setTitle(QString::fromStdString("Favorites List: " + WithoutExtension(FName)));
}

void TPlaylistFrame::AppendEntry(const std::string& entry) {
    lbPlayList->addItem(QString::fromStdString(entry));
}

// The old selection goes before the range check, so a row outside the list, such as the -1
// SelectLast passes for an empty list, leaves nothing selected.
void TPlaylistFrame::SelectRow(int row) {
    lbPlayList->clearSelection();
    if (row < 0 || row >= lbPlayList->count()) return;
    lbPlayList->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void TPlaylistFrame::SelectLast() {
    SelectRow(lbPlayList->count() - 1);
}

// Appends the entries that still exist and returns false only when ReadPlayListFile does. Dropped
// entries do not make the read fail.
bool TPlaylistFrame::ReadList(bool fromButton) {
    std::vector<std::string> lines;
    if (!ReadPlayListFile(FName, lines)) return false;
    for (const std::string& line : lines) {
        if (const auto folder = ParseFolderEntry(line)) {
            // An empty folder in the entry stands for the root, which is why "/" is tested in its
            // place.
            if (DirectoryExists(folder->Folder.empty() ? "/" : folder->Folder)) AppendEntry(line);
            // Set for a folder entry even if its folder is gone. btnSavePlayListClick then skips
            // its search for folders and the notice that goes with it.
            hasFolders = true;
        } else if (FileExists(line)) {
            AppendEntry(line);
        } else if (fromButton && !warningsSilenced_) {
            // Asked once per missing song until the answer is All. That answer is kept in a
            // member, so it also covers lists opened later.
            const int answer =
                MessageDlg(Format("The Favorites List file \"%s\" does not exist.", line.c_str()),
                           DlgType::Warning, mbIgnore | mbAll);
            if (answer == mrAll) warningsSilenced_ = true;
        }
    }
    return true;
}

// Without the button no dialog appears and FName is read as it stands. With it, a cancelled dialog
// returns before FName or the list is touched.
void TPlaylistFrame::btnOpenListClick(bool fromButton) {
    if (fromButton) {
        const std::optional<std::string> chosen = main_.OpenListFile(folders_.DocPath);
        if (!chosen || chosen->empty()) return;
        FName = *chosen;
    }
    // ReadList only ever sets this flag, so it has to be cleared before the read.
    hasFolders = false;
    if (ReadList(fromButton)) ShowFullPathCaption();
    if (lbPlayList->count() > 0) SelectRow(0);
    // Passes on the play button's present state, so that opening a list does not by itself switch
    // resting buttons on.
    EnablePlayListButtons(btnPlaySpeakers->isEnabled());
    if (folders_.IniFileName.empty()) return;
    DirectIniFile ini(folders_.IniFileName);
    const int height = ini.ReadInteger("Playlist", "Favorites Height", 0);
    // Heights up to 200 are ignored, which also covers the default 0 of a missing key.
    if (height > 200) {
        QList<int> sizes = splitter_->sizes();
        // The splitter's total stays the same: with 700 in all and a stored height of 260 the
        // parts become 260 and 440. A height above the total leaves 0 for the second part.
        const int total = sizes.value(0) + sizes.value(1);
        splitter_->setSizes({height, std::max(0, total - height)});
        Panel3->resize(Panel3->width(), height);
    }
    ini.WriteString("Files", "Last playlist 2", FName);
}

void TPlaylistFrame::btnSavePlayListClick() {
    if (!hasFolders) {
        for (const std::string& e : Entries())
            if (ParseFolderEntry(e)) {
                // Must be set before Saveas1Click, which calls this method again once a name is
                // chosen; otherwise the notice would come up a second time and the save would not
                // get past it.
                hasFolders = true;
                MessageDlg("Your Favorites list contains folders and is NOT compatible with "
                           "earlier versions of Tonvale2/Tonvale1\r\nYou should choose a new name "
                           "for this list if you want to use earlier versions.",
                           DlgType::Information, mbOK);
                FName = folders_.DocPath + "Tonvale2.playlist";
                Saveas1Click();
                return;
            }
    }
    if (FName.empty()) FName = folders_.DocPath + "Tonvale.playlist";
    // A failed write leads to Saveas1Click, which comes back here with the new name. The two
    // alternate until a write succeeds or the user cancels the dialog, and only success clears the
    // changed mark.
    if (!WritePlayListFile(FName, Entries())) {
        MessageDlg("Oops - could not write the file " + FName, DlgType::Error, mbOK);
        Saveas1Click();
        return;
    }
    StatusText("List saved!", 0);
    HasChanged(false);
    if (!folders_.IniFileName.empty())
        DirectIniFile(folders_.IniFileName).WriteString("Files", "Last playlist 2", FName);
}

void TPlaylistFrame::Saveas1Click() {
    if (FName.empty()) FName = folders_.DocPath + "Tonvale2.playlist";
    const std::optional<std::string> chosen = main_.SaveListFile(FName);
    if (!chosen || chosen->empty()) return;
    FName = *chosen;
    // A name typed without an extension gets one: "/docs/rock" is saved as "/docs/rock.playlist".
    if (LowCaseFileExt(FName).empty()) FName += ".playlist";
    ShowFullPathCaption();
    btnSavePlayListClick();
}

void TPlaylistFrame::btnClearListClick() {
    lbPlayList->clear();
    HasChanged(true);
    EnablePlayListButtons(btnPlaySpeakers->isEnabled());
}

void TPlaylistFrame::btnDelFromPlayListClick() {
    if (lbPlayList->currentRow() < 0) return;
    // Runs from the end because taking a row shifts those after it; going upwards would skip the
    // neighbour of each deleted row. takeItem hands over ownership, hence the delete.
    for (int i = lbPlayList->count() - 1; i >= 0; --i)
        if (lbPlayList->item(i)->isSelected()) delete lbPlayList->takeItem(i);
    SelectLast();
    HasChanged(true);
    EnablePlayListButtons(true);
}

// The comparison is exact, and duplicates of the path all go. The list is marked changed only if
// something was removed, so the call does no harm for a path that is not listed.
void TPlaylistFrame::RemoveEntry(const std::string& path) {
    bool removed = false;
    for (int i = lbPlayList->count() - 1; i >= 0; --i)
        if (ItemText(lbPlayList->item(i)) == path) {
            delete lbPlayList->takeItem(i);
            removed = true;
        }
    if (removed) HasChanged(true);
}

void TPlaylistFrame::btnAddCurrentClick() {
    const std::string song = main_.MidiFileName();
    if (song.empty()) return;
    AppendEntry(song);
    SelectLast();
    HasChanged(true);
    EnablePlayListButtons(true);
}

// Also reached by a double click on a folder entry. It appends a new entry and leaves the current
// one as it is.
void TPlaylistFrame::btnAddFolderClick() {
    std::string start = folders_.MidiPath;
    if (QListWidgetItem* item = lbPlayList->currentItem()) {
        const std::string entry = ItemText(item);
        const auto folder = ParseFolderEntry(entry);
        // The dialog opens at the current entry's place: a folder entry gives its folder, a song
        // the folder it lies in. Without a current entry MidiPath is used.
        start = folder ? folder->Folder : ExtractFilePath(entry);
    }
    const std::optional<std::string> folder =
        main_.ChooseFolder("Choose a folder with files to play", start);
    if (!folder || folder->empty()) return;
    // Only Yes includes the subfolders; any other answer adds the folder alone.
    const bool sub =
        MessageDlg("Include subfolders?", DlgType::Confirmation, mbYes | mbNo) == mrYes;
    AppendEntry(FolderEntryText(*folder, sub));
    SelectLast();
    HasChanged(true);
    EnablePlayListButtons(true);
}

void TPlaylistFrame::btnAddToPlaylistClick() {
    // Blocks adding only when a render runs and a list is built; a render of a single song does
    // not stop it.
    if (main_.RenderRunning() && PlayList1) return;
    const auto files = main_.ChooseSongFiles("Select files to add to the Favorites List");
    if (files) {
        bool added = false;
        for (const std::string& f : *files)
            if (!DirectoryExists(f)) {
                AppendEntry(f);
                added = true;
            }
        if (added) {
            SelectLast();
            HasChanged(true);
        }
    }
    // Outside the "files" branch on purpose of effect: the buttons are enabled for a filled list
    // even after a cancelled dialog.
    if (lbPlayList->count() > 0) EnablePlayListButtons(true);
}

// Takes folders and files mixed, as a drop delivers them. The subfolder question comes once per
// folder, so three folders ask three times. Files with an extension IsGoodFileExt refuses are
// passed over in silence, and if nothing is left the list stays unchanged.
void TPlaylistFrame::AddFiles(const std::vector<std::string>& paths) {
    bool added = false;
    for (const std::string& path : paths) {
        if (DirectoryExists(path)) {
            const bool sub =
                MessageDlg("Include subfolders?", DlgType::Confirmation, mbYes | mbNo) == mrYes;
            AppendEntry(FolderEntryText(path, sub));
            added = true;
        } else if (IsGoodFileExt(LowCaseFileExt(path))) {
            AppendEntry(path);
            added = true;
        }
    }
    if (!added) return;
    SelectLast();
    HasChanged(true);
    EnablePlayListButtons(true);
}

void TPlaylistFrame::btnMoveItemUpClick() {
    const int row = lbPlayList->currentRow();
    if (row <= 0) return;
    lbPlayList->insertItem(row - 1, lbPlayList->takeItem(row));
    SelectRow(row - 1);
    UpdateMoveButtons();
    lbPlayList->setFocus();
    HasChanged(true);
}

void TPlaylistFrame::btnMoveItemDnClick() {
    const int row = lbPlayList->currentRow();
    if (row < 0 || row >= lbPlayList->count() - 1) return;
    // The target row counts after the removal: in A, B, C with row 0, taking A leaves B, C, and
    // inserting at 1 gives B, A, C.
    lbPlayList->insertItem(row + 1, lbPlayList->takeItem(row));
    SelectRow(row + 1);
    UpdateMoveButtons();
    lbPlayList->setFocus();
    HasChanged(true);
}

void TPlaylistFrame::lbPlayListDblClick() {
    QListWidgetItem* item = lbPlayList->currentItem();
    if (!item) return;
    const std::string entry = ItemText(item);
    if (ParseFolderEntry(entry)) {
        btnAddFolderClick();
        return;
    }
    if (main_.RenderRunning()) {
        main_.PlayClick(PlayListSender::PlayToLine); // stops it
        // Waits for the stop to take effect, at most 11 rounds of 50 ms, about half a second plus
        // the time the messages take. Messages must be processed here, since the main window works
        // on this same thread.
        for (int round = 0; round < 11 && !main_.OpenButtonEnabled(); ++round)
            SleepAndProcess(50);
    }
    // If the Open button is still disabled after the wait, or SaveArr returns false, the double
    // click is dropped and the open song stays.
    if (!main_.OpenButtonEnabled() || !main_.SaveArr()) return;
    main_.SetSongFiles(entry, "");
    main_.OpenFile(false);
    if (!cbKeepVisible->isChecked()) main_.SetActivePage(3);
    if (cbAutoplay->isChecked()) main_.PlayClick(PlayListSender::PlayToLine);
}

void TPlaylistFrame::dragEnterEvent(QDragEnterEvent* event) {
    // Qt delivers the drop only if the enter event was accepted, so drags without URLs end here.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TPlaylistFrame::dropEvent(QDropEvent* event) {
    std::vector<std::string> paths;
    // URLs that are not local files are left out; AddFiles then sorts the rest by folder and
    // extension.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    AddFiles(paths);
    event->acceptProposedAction();
}

} // namespace tv::browser
