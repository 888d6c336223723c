// The open button's menu: arrangement entries, recent files, deleting arrangements, adding
// alternatives; the page control's keys and the small option commands.
#include "app_fixture.h"

#include "app/main_pages.h"
#include "app/option_commands.h"
#include "app/song_files/open_menu.h"
#include "core/common.h"
#include "options/ui/setup_form.h"
#include "platform/ini_file.h"
#include "tests/support/temp_files.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <fstream>

namespace tv::test {
namespace {

namespace fs = std::filesystem;

// The tests here build small folders of arrangement and song files on disk, run the open button's
// menu commands on them and compare the resulting captions, files and settings. PutText makes a
// file with any folders it needs and returns its path, and Captions turns a menu into a list of
// strings. A test calls Start first, which launches the program and then points it at a fresh
// arrangement folder; files written later appear once a command rebuilds the menu. Folder, file
// and yes/no questions are answered by values queued beforehand. The last tests cover page
// switching, the play key and the script help.
std::string PutText(const std::string& path, const std::string& text = "[File]\n") {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
    return path;
}

// Separators become "-", so their place can be compared as well. Counting starts at the given
// entry, which lets a test skip a menu's fixed head; a start past the end gives an empty list.
std::vector<std::string> Captions(const QMenu* menu, int from = 0) {
    std::vector<std::string> captions;
    const QList<QAction*> all = menu->actions();
    for (qsizetype i = from; i < all.size(); ++i)
        captions.push_back(all[i]->isSeparator() ? "-" : all[i]->text().toStdString());
    return captions;
}

// Keeps each test's files under one temporary root and puts the shared arrangement folder back
// afterwards, since Common() outlives the fixture.
class OpenMenuTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        savedArrFolder = Common().ArrFolder;
        root = TempPath("openmenu/");
        // Files left by an earlier test or an aborted run would otherwise turn up as extra menu
        // entries.
        fs::remove_all(root);
    }
    // The program with a fresh arrangement folder.
    void Start() {
        StartProgram();
        ui.shown.clear(); // the start's own boxes
        // The folder is changed only after the start, so the menu still reflects the old one until
        // it is rebuilt. The closing slash matters: the tests append file names straight to this
        // string.
        Common().ArrFolder = root + "arr/";
        fs::create_directories(Common().ArrFolder);
    }
    void TearDown() override {
        Common().ArrFolder = savedArrFolder;
        AppTest::TearDown();
    }
    // Needs a started program, because it dereferences main.
    ArrangementOpenMenu& Menu() { return OpenMenuOf(*main); }
    // The generated entries after the twelve fixed ones.
    std::vector<std::string> Generated() { return Captions(Menu().OpenMenu, 12); }

    std::string root, savedArrFolder;
};

TEST_F(OpenMenuTest, FixedEntriesThenLetterAndFolderSubmenus) {
    Start();
    EXPECT_EQ(Captions(Menu().OpenMenu, 0).size(), 12u);
    EXPECT_EQ(Captions(Menu().OpenMenu).front(), "Delete Arrangement");
    EXPECT_EQ(Captions(Menu().Alternatives),
              (std::vector<std::string>{"Add alternative arrangement",
                                        "Remove alternative arrangement", "-"}));
    const std::string arr = Common().ArrFolder;
    for (const char* name :
         {"delta.t2arr", "beta.t2arr", "Alpha.t2arr", "Rock & Roll.t2arr", "Pop/song.t2arr"})
        PutText(arr + name);
    // The files were written after the start, so it is this command that brings them into the
    // menu. Subfolders come first, then one submenu for each initial in use, whatever its case:
    // "beta" goes under "B ..." and "Alpha" under "A ...".
    Menu().UseAlphaSubmenus->trigger();
    EXPECT_TRUE(DirectIniFile(SettingsFile()).ReadBool("Options", "Use Alpha submenus", false));
    EXPECT_EQ(Generated(), (std::vector<std::string>{"Pop", "A ...", "B ...", "D ...", "R ..."}));
    QMenu* r = Menu().OpenMenu->actions().last()->menu();
    ASSERT_NE(r, nullptr);
    // Qt takes a single ampersand in a caption as a shortcut mark, so it is doubled for display;
    // the tooltip keeps the real path.
    EXPECT_EQ(Captions(r), std::vector<std::string>{"Rock && Roll.t2arr"});
    EXPECT_EQ(r->actions().front()->toolTip().toStdString(), arr + "Rock & Roll.t2arr");
    Menu().SortByDateTime->trigger();
    EXPECT_EQ(DirectIniFile(SettingsFile()).ReadInteger("Options", "Sort Arrangements", 0), 1);
}

// Deleting needs at least one file and sorting at least two, so the three cases sit on both sides
// of each limit.
TEST_F(OpenMenuTest, CommandsFollowTheNumberOfFiles) {
    Start();
    struct Case {
        int Files;
        bool Delete, Sort;
    };
    for (const Case c : {Case{0, false, false}, Case{1, true, false}, Case{2, true, true}}) {
        // Emptying the folder in each round makes the number of files exactly that of the case.
        fs::remove_all(Common().ArrFolder);
        fs::create_directories(Common().ArrFolder);
        for (int i = 0; i < c.Files; ++i)
            PutText(Common().ArrFolder + std::to_string(i) + ".t2arr");
        Menu().CreateOpenMenu();
        EXPECT_EQ(Menu().DeleteArrangement->isEnabled(), c.Delete) << c.Files;
        EXPECT_EQ(Menu().SortByName->isEnabled(), c.Sort) << c.Files;
        EXPECT_EQ(Menu().SortByDateTime->isEnabled(), c.Sort) << c.Files;
    }
    // A vanished folder leaves the menu as it was.
    fs::remove_all(Common().ArrFolder);
    Menu().CreateOpenMenu();
    // The two entries are those of the last case, still listed although their files are gone.
    EXPECT_EQ(Generated().size(), 2u);
}

TEST_F(OpenMenuTest, SelectFolderMovesTheArrangementsAndRebuildsTheMenu) {
    Start();
    // The options dialog knows the arrangement folder as start-up found it.
    ws->Options.ArrPath = Common().ArrFolder;
    const std::string old = Common().ArrFolder;
    PutText(old + "moved.t2arr");
    const std::string next = root + "next";
    fs::create_directories(next);
    auto* setup = main->Windows.Get<TSetupForm1>();
    ASSERT_NE(setup, nullptr);
    std::string asked;
    // Stands in for the folder picker: it records the title and starting folder it was given and
    // returns the new folder. It captures locals by reference, so it must not be called after this
    // test ends.
    setup->tabFilesFolders->hooks.ChooseFolder = [&](const std::string& title,
                                                     const std::string& start) {
        asked = title + "|" + start;
        return next;
    };
    ui.Answer({mrYes});
    // Triggering a disabled action does nothing in Qt, so this check makes the cause plain before
    // the later expectations fail.
    ASSERT_TRUE(Menu().SelectFolder->isEnabled());
    Menu().SelectFolder->trigger();
    EXPECT_EQ(asked, "Folder for arrangement files|" + old);
    // The picker returned the path without a closing slash; the folder in use and the stored
    // setting both have it added.
    EXPECT_EQ(Common().ArrFolder, next + "/");
    EXPECT_TRUE(fs::exists(next + "/moved.t2arr"));
    EXPECT_FALSE(fs::exists(old + "moved.t2arr"));
    EXPECT_EQ(DirectIniFile(SettingsFile()).ReadString("Files", "TvArr folder", ""), next + "/");
    EXPECT_EQ(Generated(), std::vector<std::string>{"moved.t2arr"});
}

TEST_F(OpenMenuTest, RecentListsHoldNineteenAndTwentyOneFilesAndClear) {
    Start();
    const std::string first = PutText(root + "0.mid");
    Menu().AddRecentFile(first, true);
    // Adding the same file twice must leave one entry, as the caption list below shows.
    Menu().AddRecentFile(first, true);
    EXPECT_EQ(Captions(Menu().MostRecent),
              (std::vector<std::string>{"Clear the history", "-", "0.mid"}));
    // With file 0 this makes 22 files, more than either list holds. The first menu has 21 actions,
    // but two are the clear command and its separator, leaving 19 files; the other has 21 files,
    // newest first.
    for (int i = 1; i < 22; ++i)
        Menu().AddRecentFile(PutText(root + std::to_string(i) + ".mid"), true);
    EXPECT_EQ(Menu().MostRecent->actions().size(), 21);
    EXPECT_EQ(Menu().RecentFilesMenu->actions().size(), 21);
    EXPECT_EQ(Menu().RecentFilesMenu->actions().front()->text(), "21.mid");
    EXPECT_EQ(Menu().MostRecentItems().size(), 21u);
    // A stored count is written so that the check after clearing has a key that must disappear.
    DirectIniFile(SettingsFile()).WriteInteger("Most recent files", "Count", 1);
    Menu().MostRecent->actions().front()->trigger();
    EXPECT_TRUE(Menu().MostRecent->actions().empty());
    EXPECT_TRUE(Menu().RecentFilesMenu->actions().empty());
    EXPECT_FALSE(DirectIniFile(SettingsFile()).ValueExists("Most recent files", "Count"));
}

TEST_F(OpenMenuTest, DeletingAnArrangementUpdatesTheMenuAndStatus) {
    Start();
    const std::string gone = PutText(Common().ArrFolder + "gone.t2arr");
    PutText(Common().ArrFolder + "kept.t2arr");
    Menu().CreateOpenMenu();
    // The fake dialog hands this path back as the user's choice and logs the request as title,
    // folder and purpose, parted by bars.
    dialogs.chosenArrangements = {gone};
    Menu().DeleteArrangement->trigger();
    EXPECT_EQ(dialogs.chooseRequests,
              std::vector<std::string>{"Delete Arrangement|" + Common().ArrFolder + "|delete"});
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_EQ(main->StatusPanel0->text().toStdString(), "File " + gone + " has been deleted.");
    EXPECT_EQ(Generated(), std::vector<std::string>{"kept.t2arr"});
    EXPECT_TRUE(ui.shown.empty());
}

// Answering No must leave both the file and the document's link to it untouched.
TEST_F(OpenMenuTest, DeletingTheOpenArrangementAsksFirst) {
    Start();
    const std::string open = PutText(Common().ArrFolder + "open.t2arr");
    // Naming the file in the document is enough to make it the open arrangement; it is not loaded.
    main->Doc.ArrFileName = open;
    dialogs.chosenArrangements = {open};
    ui.Answer({mrNo});
    main->findChild<QAction*>("Deletearrangement2")->trigger();
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_NE(ui.Texts()[0].find("delete the arrangement you have open"), std::string::npos);
    EXPECT_TRUE(fs::exists(open));
    EXPECT_EQ(main->Doc.ArrFileName, open);
}

// Slot 0 is present but empty and slot 1 is taken, so the new file must fill slot 0 and not be
// appended as slot 2.
TEST_F(OpenMenuTest, AlternativesGoToTheFirstFreeSlotOnce) {
    Start();
    const std::string open =
        PutText(Common().ArrFolder + "open.t2arr",
                "[Alternatives]\n0=\n1=" + Common().ArrFolder + "listed.t2arr\n");
    PutText(Common().ArrFolder + "listed.t2arr");
    const std::string added = PutText(Common().ArrFolder + "B & B.t2arr");
    main->Doc.ArrFileName = open;
    main->Doc.HasArrangement = true;
    Menu().EnableAddAlternative(true);
    // One choice is used up by each trigger below: first the open file itself, which is refused
    // with a message, then a new file, then the same file again.
    dialogs.chosenArrangements = {open, added, added};
    Menu().AddAlternative->trigger();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Cannot add the same file"});
    Menu().AddAlternative->trigger();
    EXPECT_EQ(MemIniFile(open).ReadString("Alternatives", "0", ""), added);
    // The first three entries are the add and remove commands and a separator, so counting starts
    // after them.
    EXPECT_EQ(Captions(Menu().Alternatives, 3), std::vector<std::string>{"B && B.t2arr"});
    Menu().AddAlternative->trigger(); // listed already: nothing
    EXPECT_EQ(Captions(Menu().Alternatives, 3).size(), 1u);
    // Still two keys, slots 0 and 1: the repeated choice wrote nothing to the file.
    EXPECT_EQ(MemIniFile(open).ReadSection("Alternatives").size(), 2u);
    EXPECT_EQ(dialogs.chooseRequests.front(), "Open Arrangement|" + open + "|open");
}

TEST_F(OpenMenuTest, PageKeysAndLiveInputHoldTheTrackPage) {
    Start();
    QTabWidget* pages = main->PageControl1;
    pages->setCurrentIndex(0);
    QTest::keyClick(main.get(), Qt::Key_4, Qt::AltModifier);
    EXPECT_EQ(pages->currentIndex(), kTracksPage);
    QTest::keyClick(main.get(), Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(pages->currentIndex(), kPianoRollPage);
    auto* record = main->findChild<QPushButton*>("btnRecord");
    ASSERT_NE(record, nullptr);
    // While this mark is set, a change away from the track page is undone at once, so the index
    // reads as the track page right after page 0 was asked for.
    record->setProperty("tag", 1); // the input mode's mark
    pages->setCurrentIndex(kTracksPage);
    pages->setCurrentIndex(0);
    EXPECT_EQ(pages->currentIndex(), kTracksPage);
    // The mark is cleared again so that the page is no longer held while the program shuts down.
    record->setProperty("tag", 0);
}

TEST_F(OpenMenuTest, OnlyThePlayKeyPlays) {
    Start();
    int played = 0, markerFocus = 0;
    // Replaces the play list's play command with a counter; the count is raised before the
    // comparison, so the hook always reports success.
    MainPagesHooks().PlayListPlay = [&played] { return ++played > 0; };
    MainPagesHooks().FocusMarkerList = [&markerFocus] { ++markerFocus; };
    main->PageControl1->setCurrentIndex(kFilesPage);
    // With the option on, Home plays and Space does not; with it off, Space plays. The count
    // therefore goes 0, 1, 2 over the three key presses.
    main->Ws.Options.UseHomeKey = true;
    QTest::keyClick(main.get(), Qt::Key_Space);
    EXPECT_EQ(played, 0);
    QTest::keyClick(main.get(), Qt::Key_Home);
    EXPECT_EQ(played, 1);
    main->Ws.Options.UseHomeKey = false;
    QTest::keyClick(main.get(), Qt::Key_Space);
    EXPECT_EQ(played, 2);
    // With Home as play key, Space on the piano-roll page only focuses the marker list.
    main->Ws.Options.UseHomeKey = true;
    main->PageControl1->setCurrentIndex(kPianoRollPage);
    QTest::keyClick(main.get(), Qt::Key_Space);
    EXPECT_EQ(markerFocus, 1);
    EXPECT_EQ(played, 2);
    // The hooks are shared and hold references to this test's locals, so they must be reset before
    // those go out of scope.
    MainPagesHooks() = MainPageHooks{};
}

// The program is not started, and SetUp has just removed the folder passed in, so there is no PDF
// to find and the call must return false.
TEST_F(OpenMenuTest, ScriptHelpNeedsItsPdf) {
    EXPECT_FALSE(mnuScriptHelpClick(root));
}

} // namespace
} // namespace tv::test
