// The File menu's arrangement commands, and the bank pool's questions reaching the user when
// the program becomes active again.
#include "app_fixture.h"

#include "app/song_files/open_menu.h"
#include "banks/sf2_pool.h"
#include "core/common.h"
#include "core/file_types.h"
#include "core/song.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "tests/support/temp_files.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace tv::test {
namespace {

using SaveCommands = ThreeTrackSongTest;

// The File menu is read as captions in order, then the plain save and two "as" saves run in turn.
// Each step builds on the file name the one before left in Doc.ArrFileName, so their order
// matters.
TEST_F(SaveCommands, FileMenuSavesTheArrangementAndSavesItAs) {
    StartProgram({song});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    // With this folder set, the plain save below writes song.t2arr here and asks nothing.
    Common().ArrFolder = TempPath("");
    // The File menu is taken to be the first QMenu found under the menu bar, so a menu created
    // there ahead of it would make the caption search fail.
    QMenu* file = main->menuBar()->findChildren<QMenu*>().front();
    QStringList captions;
    for (QAction* a : file->actions())
        captions << a->text();
    // indexOf gives -1 for a missing caption, so the assertion stops the test before mid() is
    // called with a bad start.
    const qsizetype at = captions.indexOf("Save MIDI file");
    ASSERT_GE(at, 0);
    // Four neighbouring entries are compared, so a changed order or a separator between them fails
    // as well as a changed caption.
    EXPECT_EQ(captions.mid(at, 4), QStringList({"Save MIDI file", "Save MIDI file as...",
                                                "Save Arrangement", "Save Arrangement as..."}));

    // Without an arrangement the plain save makes one beside the song's name.
    main->SaveArrangement1->trigger();
    const std::string first = TempPath("song.t2arr");
    EXPECT_TRUE(FileExists(first));
    EXPECT_EQ(main->Doc.ArrFileName, first);
    EXPECT_TRUE(main->Doc.HasArrangement);
    EXPECT_TRUE(dialogs.arrangementRequests.empty());

    // "Save Arrangement as..." asks, proposing the arrangement in use.
    const std::string second = TempPath("other");
    // One answer is queued for two "as" saves: the first takes it, and the second finds the queue
    // empty, which counts as a cancelled dialog.
    dialogs.arrangements.push_back(ArrDialogResult{second, false});
    main->SaveArrangementAs1->trigger();
    ASSERT_EQ(dialogs.arrangementRequests.size(), 1u);
    EXPECT_EQ(dialogs.arrangementRequests[0].ProposedName, first);
    EXPECT_FALSE(dialogs.arrangementRequests[0].MidiData);
    // The answer carried no extension, so the save adds it: "other" becomes "other.t2arr".
    EXPECT_EQ(main->Doc.ArrFileName, second + ".t2arr");
    // The file is read back from disk to show that it names the song it belongs to, not just that
    // Doc took the new name.
    EXPECT_EQ(MemIniFile(second + ".t2arr").ReadString("Arrangement", "Midi file"), song);

    // Cancelled: nothing changes.
    main->SaveArrangementAs1->trigger();
    EXPECT_EQ(main->Doc.ArrFileName, second + ".t2arr");
}

// Without an arrangement folder (a first start with no Documents folder) the arrangement goes
// beside the song, never into the working folder; the recent files hold it from the root and
// the open menu lists it.
TEST_F(SaveCommands, WithoutAnArrangementFolderTheArrangementGoesBesideTheSong) {
    // An empty working folder of its own makes a stray file visible: anything written by a
    // relative path would land here and fail the is_empty check.
    const std::string work = TempPath("work");
    std::filesystem::create_directories(work);
    const std::filesystem::path started = std::filesystem::current_path();
    std::filesystem::current_path(work);
    StartProgram({song});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    // Cleared only after the start and the load, so a folder set during either cannot take part in
    // the save.
    Common().ArrFolder.clear();
    main->SaveArrangement1->trigger();
    // The working folder belongs to the whole process, so it is put back as soon as the save is
    // over and before the checks.
    std::filesystem::current_path(started);
    const std::string beside = ChangeFileExt(song, ".t2arr");
    EXPECT_TRUE(FileExists(beside));
    EXPECT_TRUE(std::filesystem::is_empty(work));
    EXPECT_EQ(main->Doc.ArrFileName, beside);
    // The save also fills the empty setting with the folder it used.
    EXPECT_EQ(Common().ArrFolder, ExtractFilePath(beside));
    const std::vector<std::string> recent = OpenMenuOf(*main).MostRecentItems();
    // The recent list is searched for the full path, while the menu below shows only the file
    // name.
    EXPECT_NE(std::find(recent.begin(), recent.end(), beside), recent.end());
    QStringList listed;
    for (QAction* a : OpenMenuOf(*main).OpenMenu->actions())
        listed << a->text();
    EXPECT_TRUE(listed.contains("song.t2arr")) << listed.join("|").toStdString();
}

// A song in a folder that cannot be written to: the user is told and chooses the place.
TEST_F(SaveCommands, ArrangementOfASongInAReadOnlyFolderGoesWhereTheUserSays) {
    // Root ignores the permission bits, so the save would succeed beside the song and the message
    // would not appear.
    if (geteuid() == 0) GTEST_SKIP() << "root writes into every folder";
    const std::string folder = TempPath("read-only");
    std::filesystem::create_directories(folder);
    const std::string locked = folder + "/song.mid";
    // The copy has to come before the permissions change, since mode 0555 lets files in the folder
    // be read but no new ones be created.
    std::filesystem::copy_file(song, locked);
    std::filesystem::permissions(folder, std::filesystem::perms(0555));
    StartProgram({locked});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    Common().ArrFolder.clear();
    // Both answers are queued before the trigger because the save asks while it runs: mrOk closes
    // the message, then the dialog returns the chosen path.
    ui.Answer({mrOk});
    const std::string chosen = TempPath("chosen.t2arr");
    dialogs.arrangements.push_back(ArrDialogResult{chosen, false});
    main->SaveArrangement1->trigger();
    // Write permission is returned because deleting song.mid later needs it on the folder that
    // holds the file.
    std::filesystem::permissions(folder, std::filesystem::perms(0755));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"The folder " + folder +
                                                   "/ cannot be written to. Choose where to save "
                                                   "the arrangement."});
    // A chosen name that already ends in .t2arr is kept as it is, with no second extension.
    EXPECT_TRUE(FileExists(chosen));
    EXPECT_EQ(main->Doc.ArrFileName, chosen);
}

// The platform's standard keys reach Open, Save Arrangement, Help and Exit.
TEST_F(SaveCommands, StandardKeysOpenSaveAndExit) {
    StartProgram({song});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    Common().ArrFolder = TempPath("");
    main->activateWindow();
    // Qt delivers shortcuts only in the active window, so without this wait the key clicks could
    // go unnoticed.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : main.get();
    QTest::keyClick(keys, Qt::Key_O, Qt::ControlModifier);
    // No answer is queued for this dialog, so the open song stays and the next key saves
    // song.t2arr for it.
    EXPECT_EQ(dialogs.openRequests.size(), 1u);
    QTest::keyClick(keys, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(FileExists(TempPath("song.t2arr")));
    auto* help = main->findChild<QAction*>("Help2");
    ASSERT_NE(help, nullptr);
    // The Help key is compared but not pressed. Ctrl+Q comes last because it closes the window the
    // other keys need.
    EXPECT_EQ(help->shortcut(), QKeySequence(QKeySequence::HelpContents));
    QTest::keyClick(keys, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(main->isVisible());
}

// An arrangement opened as it was saved is unchanged: no change mark, and Exit asks nothing.
TEST_F(SaveCommands, OpeningAnArrangementLeavesItUnchanged) {
    StartProgram({song});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    Common().ArrFolder = TempPath("");
    main->SaveArrangement1->trigger();
    const std::string arrangement = TempPath("song.t2arr");
    ASSERT_TRUE(FileExists(arrangement));
    dialogs.opens.push_back(OpenSongChoice{arrangement, true});
    QTest::mouseClick(main->btnOpenDlg, Qt::LeftButton);
    // The track count is already 4 from the first load, so only FileLoading can tell that the
    // second one has ended.
    ASSERT_TRUE(WaitFor([this] { return Song().NumTracks == 4 && !main->Doc.FileLoading; }));
    // Pending events run first, so a change mark set late by one of them would still be caught.
    Pump();
    EXPECT_EQ(main->Doc.ArrFileName, arrangement);
    EXPECT_FALSE(main->Doc.ArrChanged);
    EXPECT_FALSE(main->Doc.MidiChanged);
    EXPECT_EQ(main->windowTitle().indexOf('*'), -1) << main->windowTitle().toStdString();
    // Messages shown up to here are dropped, so the check after Exit sees only what Exit itself
    // asks.
    ui.shown.clear();
    QTest::mouseClick(main->btnExit, Qt::LeftButton);
    // The streamed text is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(ui.shown.empty()) << ui.Texts().front();
    EXPECT_FALSE(main->isVisible());
}

// Activation is run twice, before and after the bank's file time moves, so the question is tied to
// the change and not to activation itself.
TEST_F(SaveCommands, ChangedBankIsOfferedForReloadWhenTheProgramIsActivatedAgain) {
    // The test works on its own copy because it alters the file's time. The setting must be
    // written before the start for the program to load this copy as its default.
    const std::string bank = TempPath("Default.sf2");
    std::filesystem::copy_file(TimGm6mbPath(), bank);
    DirectIniFile(SettingsFile()).WriteString("Files", "Default SoundFont", bank);
    StartProgram({song});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    ASSERT_TRUE(main->StartupDone);
    // Without a loaded default bank the first activation would have nothing to ask about and would
    // pass for the wrong reason.
    ASSERT_NE(Sf2Pool().DefSf2(), nullptr);

    main->ApplicationEvents1Activate(); // nothing changed: no question
    EXPECT_TRUE(ui.Texts().empty());

    // A full hour ahead differs from the recorded time however coarse the file system's clock is.
    // The contents stay the same, so the time alone brings the question.
    std::filesystem::last_write_time(bank, std::filesystem::file_time_type::clock::now() +
                                               std::chrono::hours(1));
    ui.Answer({mrNo});
    main->ApplicationEvents1Activate();
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(ui.Texts()[0],
              "The SoundFont file \"" + bank + "\" has changed. Do you want to reload?");
}

} // namespace
} // namespace tv::test
