// The file browser page in the program: made when the files page is first clicked, in the
// folder of the open song; a preview plays through the main window's render and the open song
// comes back, neither marked changed nor remembered; the close keeps the browser's folder.
#include "app/main_pages.h"
#include "app/windows/explorer_windows.h"
#include "app/windows/playlist_windows.h"
#include "browser/ui/explorer_form.h"
#include "browser/ui/playlist_frame.h"
#include "core/song.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "tests/app/app_fixture.h"
#include "tests/support/temp_files.h"

#include <QAbstractItemView>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace tv::test {
namespace {

// Both songs lie in one folder and differ in size: the first loads as 4 tracks, the second as 1.
// The tests can therefore tell from NumTracks which of them is open.
class FileBrowserApp : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // A skip in SetUp keeps the test body from running, so no test sees the empty song paths.
        if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
        QuietStart();
        std::filesystem::create_directories(TempPath("songs"));
        first = MakeThreeTrackSong(TempPath("songs/first.mid"));
        // One track with one note of 960 ticks. At 96 ticks to the quarter that is ten beats, or
        // five seconds at MIDI's default tempo of 120.
        second = CsvMidi("0, 0, Header, 0, 1, 96\n1, 0, Start_track\n1, 0, Program_c, 2, 40\n"
                         "1, 0, Note_on_c, 2, 64, 90\n1, 960, Note_off_c, 2, 64, 0\n"
                         "1, 960, End_track\n0, 0, End_of_file\n",
                         TempPath("songs/second.mid"));
    }
    // Clicks the real tab instead of setting the page index, since the click is what makes the
    // browser. It returns null when there is no browser, so callers check the result before using
    // it; otherwise it waits for the folder's list to load.
    browser::TExplorerForm* ShowFilesPage() {
        QTabBar* tabs = main->PageControl1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(kFilesPage).center());
        browser::TExplorerForm* form = ExplorerOf(*main);
        if (form) WaitFor([form] { return form->ListLoaded(); });
        Pump();
        return form;
    }
    std::string first, second;
};

TEST_F(FileBrowserApp, MadeAtTheFirstClickOnTheFilesPageInTheSongsFolder) {
    StartProgram({first});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    // Shows that starting the program with a song does not make the browser; the click that
    // follows does.
    EXPECT_EQ(ExplorerOf(*main), nullptr);
    browser::TExplorerForm* form = ShowFilesPage();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->CurrentFolder(), TempPath("songs"));
    // Another visit keeps the one browser.
    main->PageControl1->setCurrentIndex(kTracksPage);
    // The same pointer and a child count of one together rule out a second browser made beside the
    // first.
    EXPECT_EQ(ShowFilesPage(), form);
    EXPECT_EQ(main->findChildren<browser::TExplorerForm*>().size(), 1u);
    main->close();
    EXPECT_EQ(DirectIniFile(SettingsFile()).ReadString("Files", "Explorer", ""), TempPath("songs"));
}

// The browser sits in the play list page's files panel, and the page's folder source plays the
// browser's folder: its songs first to last, the run stopped from the main window.
TEST_F(FileBrowserApp, SitsInThePlayListPageWhichPlaysItsFolder) {
    StartProgram({first});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    ws->Program.OpenLast = false;
    browser::TExplorerForm* form = ShowFilesPage();
    ASSERT_NE(form, nullptr);
    browser::TPlaylistFrame* frame = PlayListFrameOf(*main);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->FilesPanel()->isAncestorOf(form));

    // The click goes near the top left corner, because a radio button may not react over the empty
    // part of a wide widget.
    QTest::mouseClick(frame->rbPlayFolder, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(frame->rbPlayFolder->isChecked());
    std::vector<std::string> listed;
    QTimer user;
    user.setInterval(20);
    // Plays the user who stops the run. The timer starts before the play button is clicked, so it
    // can act even if that click does not return until the run is over. It polls every 20 ms,
    // stops itself at the first running render so that the stop button is clicked once, and copies
    // the list while it still exists.
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (!main->RenderRunning()) return;
        user.stop();
        if (frame->PlayList1) listed = *frame->PlayList1;
        main->btnPlayToLine->click();
    });
    user.start();
    ASSERT_TRUE(frame->btnPlaySpeakers->isVisible() && frame->btnPlaySpeakers->isEnabled());
    QTest::mouseClick(frame->btnPlaySpeakers, Qt::LeftButton, {}, QPoint(5, 5));
    // The run is over only when the list is gone and no render is left; either condition alone
    // could hold between two songs.
    ASSERT_TRUE(WaitFor([&] { return !frame->PlayList1 && !main->RenderRunning(); }, 10));
    EXPECT_EQ(listed, (std::vector<std::string>{first, second}));
    const std::vector<std::string> texts = ui.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Found 2 files to play"), texts.end());
}

TEST_F(FileBrowserApp, PreviewPlaysAndTheOpenSongComesBackUnchanged) {
    StartProgram({first});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    browser::TExplorerForm* form = ShowFilesPage();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->btnPreviewPlay->isVisible() && form->btnPreviewPlay->isEnabled());
    QTest::mouseClick(form->btnPreviewPlay, Qt::LeftButton, {}, QPoint(8, 8));
    ASSERT_TRUE(WaitFor([form] { return form->PreviewMode(); }));
    // The flag is false during the preview and true again once the open song is back, as checked
    // at the end.
    EXPECT_FALSE(main->Doc.ReadArrData);

    ASSERT_TRUE(form->SelectFile(second));
    QAbstractItemView* list = form->ListView();
    // SelectFile makes the file's row the current one, and its rectangle is then clicked to start
    // the preview as a user would.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->currentIndex()).center());
    ASSERT_TRUE(WaitFor([this] { return main->RenderRunning(); }));
    EXPECT_EQ(main->Doc.MidiFileName, second);
    EXPECT_TRUE(main->DocHost.PlaybackHost().PreviewPlaying(second));
    EXPECT_EQ(Song().NumTracks, 1); // the one-track preview song
    // Tries to mark the song changed on purpose, so the next check proves the mark is refused and
    // not merely absent.
    main->MidiHasChanged(true);
    EXPECT_FALSE(main->Doc.MidiChanged); // a preview is never marked changed

    QTest::mouseClick(form->btnPreviewPlay, Qt::LeftButton, {}, QPoint(8, 8));
    ASSERT_TRUE(WaitFor([form] { return !form->PreviewMode(); }));
    EXPECT_FALSE(main->RenderRunning());
    EXPECT_EQ(main->Doc.MidiFileName, first);
    EXPECT_EQ(Song().NumTracks, 4);
    EXPECT_TRUE(main->Doc.ReadArrData);
    main->close();
    // The first song is the one remembered, although the second was loaded after it.
    EXPECT_EQ(DirectIniFile(SettingsFile()).ReadString("Files", "Last 2", ""), first);
}

TEST_F(FileBrowserApp, ClosingDuringAPreviewDoesNotRememberIt) {
    StartProgram({first});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    browser::TExplorerForm* form = ShowFilesPage();
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(form->btnPreviewPlay, Qt::LeftButton, {}, QPoint(8, 8));
    ASSERT_TRUE(WaitFor([form] { return form->PreviewMode(); }));
    ASSERT_TRUE(form->SelectFile(second));
    QAbstractItemView* list = form->ListView();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->currentIndex()).center());
    // Waits until the document carries the preview's name, so the close happens at the moment when
    // that name could be stored by mistake.
    ASSERT_TRUE(WaitFor([this] { return main->Doc.MidiFileName == second; }));
    main->close();
    EXPECT_NE(DirectIniFile(SettingsFile()).ReadString("Files", "Last 2", ""), second);
}

} // namespace
} // namespace tv::test
