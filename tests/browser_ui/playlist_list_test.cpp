// The favourites list on the page: opening (appending, missing files, the caption), saving
// (folders, failures, the default names), the editing commands and the settings they keep.
#include "browser/playlist_file.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "tests/browser_ui/playlist_fixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace tv::test {
namespace {

using Entries = std::vector<std::string>;

class PlayListEditTest : public PlayListTest {
protected:
    std::string Caption() const { return frame->gbFavList->title().toStdString(); }
};

// Opens two lists in turn through the button. Each holds entries that do not exist, and the
// answers to the warnings decide how many boxes appear in total.
TEST_F(PlayListEditTest, OpeningAppendsAndWarnsOfMissingFilesUntilAll) {
    const std::string first = tree.Root() + "first.playlist",
                      second = tree.Root() + "second.playlist";
    const std::string folder = tree.Folder("songs/sub");
    const std::string gone1 = tree.Root() + "gone1.mid", gone2 = tree.Root() + "gone2.mid";
    ASSERT_TRUE(WritePlayListFile(first, {a, gone1, FolderEntryText(folder, true)}));
    ASSERT_TRUE(WritePlayListFile(second, {gone2, b, tree.Root() + "nofolder/*", gone1}));
    main.listFiles = {first, second};
    // Ignore skips only gone1 and leaves warnings on, so gone2 in the second list still asks. All
    // then silences the missing folder and the second gone1, which makes two boxes for four
    // missing entries.
    ui.Answer({mrIgnore, mrAll});
    Click(frame->btnOpenList);
    EXPECT_EQ(frame->Entries(), (Entries{a, folder.substr(0, folder.size() - 1) + "/**"}));
    EXPECT_EQ(Caption(), "Favorites List: " + tree.Root() + "first");
    EXPECT_TRUE(frame->hasFolders);
    Click(frame->btnOpenList);
    // The second list's entries come after the first's; after "All" no more warnings.
    EXPECT_EQ(frame->Entries(), (Entries{a, folder.substr(0, folder.size() - 1) + "/**", b}));
    EXPECT_EQ(ui.Texts(), (Entries{"The Favorites List file \"" + gone1 + "\" does not exist.",
                                   "The Favorites List file \"" + gone2 + "\" does not exist."}));
    EXPECT_EQ(frame->lbPlayList->currentRow(), 0);
    // The list opened last is the one remembered, even though its entries were appended to those
    // of the first.
    EXPECT_EQ(DirectIniFile(Common().IniFileName).ReadString("Files", "Last playlist 2", ""),
              second);
    // An unreadable list leaves what is shown.
    main.listFiles = {tree.Root() + "missing.playlist"};
    Click(frame->btnOpenList);
    EXPECT_EQ(frame->Entries().size(), 3u);
}

TEST_F(PlayListEditTest, InitOpensTheLastListQuietlyAndReadsTheSettings) {
    const std::string list = folders.DocPath + "Tonvale2.playlist";
    ASSERT_TRUE(WritePlayListFile(list, {a, tree.Root() + "gone.mid"}));
    DirectIniFile ini(Common().IniFileName);
    // This file is never created, which forces the fallback to the list in the documents folder.
    ini.WriteString("Files", "Last playlist 2", tree.Root() + "moved.playlist");
    ini.WriteInteger("Playlist", "Play order", 2);
    ini.WriteBool("Playlist", "Repeat play", true);
    ini.WriteBool("Files", "Play priority", true);
    ini.WriteBool("Playlist", "Remember FileSource", true);
    ini.WriteInteger("Playlist", "File Source", 1);
    // The page from SetUp ran Init before these settings were written, so a new one has to read
    // them. The assignment destroys the old page, hence main.frame must be pointed at the new one
    // before anything uses it.
    frame = std::make_unique<browser::TPlaylistFrame>(main, folders);
    main.frame = frame.get();
    frame->show();
    frame->Init();
    frame->ChooseSourceAtShow();
    EXPECT_EQ(frame->FName, list) << "a missing last list falls back to the documents folder";
    EXPECT_EQ(frame->Entries(), Entries{a});
    EXPECT_TRUE(ui.shown.empty()) << "opening at start warns of nothing";
    EXPECT_EQ(Caption(), "Favorites List: Tonvale2");
    EXPECT_FALSE(frame->PlaylistHasChanged);
    EXPECT_TRUE(frame->cbRepeatplay->isChecked());
    EXPECT_EQ(frame->PlayListWaitMs, 50);
    EXPECT_TRUE(frame->rbPlayFavList->isChecked());
    // The stored order 2 counts from 0 and so selects the third button.
    EXPECT_TRUE(frame->rgPlayingOrder->findChildren<QRadioButton*>().at(2)->isChecked());
    EXPECT_TRUE(frame->cbPlaySubFolders->isEnabled()) << "sub-folders go with \"Random\"";
    // Boxes set by code store nothing; "Include sub-folders" stores every change.
    frame->cbRepeatplay->setChecked(false);
    frame->cbPlaySubFolders->setChecked(true);
    // Still true although the box was just unchecked by code, which shows that setChecked wrote
    // nothing for this setting.
    EXPECT_TRUE(ini.ReadBool("Playlist", "Repeat play", false));
    EXPECT_TRUE(ini.ReadBool("Files", "Play SubFolders", false));
    // A real click turns the box from unchecked back to checked.
    Click(frame->cbRepeatplay);
    EXPECT_TRUE(ini.ReadBool("Playlist", "Repeat play", false) == frame->cbRepeatplay->isChecked());
}

// A list with folders takes a different path on saving: a note about compatibility, then a request
// for a file name, and only then the write.
TEST_F(PlayListEditTest, SavingFoldersAsksForANewNameOnceThenSaves) {
    frame->AddFiles({a});
    ui.Answer({mrYes});
    frame->AddFiles({tree.Folder("songs/sub")});
    EXPECT_EQ(ui.Texts(), Entries{"Include subfolders?"});
    // Drops the sub-folder question, so that the counts below cover only boxes raised by saving.
    ui.shown.clear();
    EXPECT_EQ(Caption(), "Favorites List: *");
    const std::string chosen = tree.Root() + "mine.playlist";
    main.saveNames = {chosen};
    Click(frame->btnSavePlayList);
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(ui.Texts()[0], "Your Favorites list contains folders and is NOT compatible with "
                             "earlier versions of Tonvale2/Tonvale1\r\nYou should choose a new "
                             "name for this list if you want to use earlier versions.");
    // For a list with folders the dialog proposes Tonvale2.playlist; a list of plain files goes to
    // Tonvale.playlist, as the failed save below shows.
    EXPECT_EQ(main.saveStarts, Entries{folders.DocPath + "Tonvale2.playlist"});
    Entries read;
    ASSERT_TRUE(ReadPlayListFile(chosen, read));
    EXPECT_EQ(read, frame->Entries());
    EXPECT_EQ(ui.status, Entries{"List saved!"});
    EXPECT_EQ(Caption(), "Favorites List: mine");
    EXPECT_FALSE(frame->PlaylistHasChanged);
    Click(frame->btnSavePlayList);
    EXPECT_EQ(ui.Texts().size(), 1u) << "the note shows once";
}

TEST_F(PlayListEditTest, AFailedSaveSaysSoAndOffersSaveAs) {
    frame->AddFiles({a});
    // Only one write fails: the first attempt on the default file. The second, to the name chosen
    // afterwards, succeeds and clears the changed flag.
    FailNextFileWrites(1);
    const std::string chosen = tree.Root() + "other.playlist";
    main.saveNames = {chosen};
    Click(frame->btnSavePlayList);
    EXPECT_EQ(ui.Texts(),
              Entries{"Oops - could not write the file " + folders.DocPath + "Tonvale.playlist"});
    // The chosen file exists and the default one does not, so the failed attempt left no file
    // behind.
    EXPECT_TRUE(FileExists(chosen));
    EXPECT_FALSE(FileExists(folders.DocPath + "Tonvale.playlist"));
    EXPECT_FALSE(frame->PlaylistHasChanged);
}

// Walks one list through adding, moving, deleting, dropping and clearing. Each step builds on the
// rows left by the one before, so inserting or reordering steps shifts the expected rows.
TEST_F(PlayListEditTest, EditingCommands) {
    main.folders = {tree.Root() + "songs"};
    ui.Answer({mrNo});
    Click(frame->btnAddFolder);
    EXPECT_EQ(main.folderStarts, Entries{folders.MidiPath});
    Click(frame->btnAddCurrent);
    // The middle item is an existing folder, not a song; this button leaves it out, so only a and
    // b are added.
    main.songFiles = {Entries{a, tree.Root() + "songs", b}};
    Click(frame->btnAddToPlaylist);
    const std::string folderEntry = tree.Root() + "songs/*";
    EXPECT_EQ(frame->Entries(), (Entries{folderEntry, main.midi, a, b}));
    // The last added entry becomes current. Row 3 is the bottom of four, which is why moving down
    // is disabled.
    EXPECT_EQ(frame->lbPlayList->currentRow(), 3);
    EXPECT_FALSE(frame->btnMoveItemDn->isEnabled());
    // Two moves take b from row 3 to row 1, and the current row follows it; one move down then
    // puts it on row 2.
    Click(frame->btnMoveItemUp);
    Click(frame->btnMoveItemUp);
    EXPECT_EQ(frame->Entries(), (Entries{folderEntry, b, main.midi, a}));
    EXPECT_EQ(frame->lbPlayList->currentRow(), 1);
    Click(frame->btnMoveItemDn);
    EXPECT_EQ(frame->Entries(), (Entries{folderEntry, main.midi, b, a}));
    EXPECT_TRUE(frame->lbPlayList->hasFocus());
    // All selected entries go.
    frame->lbPlayList->item(0)->setSelected(true);
    Click(frame->btnDelFromPlayList);
    EXPECT_EQ(frame->Entries(), (Entries{main.midi, a}));
    EXPECT_EQ(frame->lbPlayList->currentRow(), 1);
    // Drops: songs and arrangements, not other files.
    frame->AddFiles({tree.Root() + "songs/x.t2arr", tree.Root() + "notes.txt"});
    EXPECT_EQ(frame->Entries().back(), tree.Root() + "songs/x.t2arr");
    EXPECT_EQ(frame->Entries().size(), 3u);
    Click(frame->btnClearList);
    EXPECT_TRUE(frame->Entries().empty());
    EXPECT_FALSE(frame->btnClearList->isEnabled());
    EXPECT_TRUE(frame->PlaylistHasChanged);
}

// The entry decides what a double click does: a file is opened and, with autoplay on, played,
// while a folder entry opens the folder dialog.
TEST_F(PlayListEditTest, DoubleClickOpensAFileOrAddsFromAFolder) {
    frame->AddFiles({a});
    main.playing = true; // a render runs: it is stopped first
    frame->cbAutoplay->setChecked(true);
    QListWidgetItem* item = frame->lbPlayList->item(0);
    // A double click is a press and release, then the double-click press.
    const QPoint at = frame->lbPlayList->visualItemRect(item).center();
    QTest::mouseClick(frame->lbPlayList->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(frame->lbPlayList->viewport(), Qt::LeftButton, {}, at);
    // "|boxes" means the file was opened with messages allowed.
    EXPECT_EQ(main.opens, Entries{a + "|boxes"});
    EXPECT_EQ(main.activePage, 3);
    EXPECT_EQ(main.playClicks, 2) << "one click stopped the render, one plays the song";
    ui.Answer({mrYes});
    frame->AddFiles({tree.Folder("songs/sub")});
    // An empty answer stands for a cancelled dialog; the test needs only the folder it was started
    // with.
    main.folders = {std::nullopt};
    frame->lbPlayList->setCurrentRow(1);
    frame->lbPlayListDblClick();
    // The dialog starts in the folder of the entry itself, without the closing slash or the
    // sub-folder mark.
    EXPECT_EQ(main.folderStarts, Entries{tree.Root() + "songs/sub"});
}

} // namespace
} // namespace tv::test
