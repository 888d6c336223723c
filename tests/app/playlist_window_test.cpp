// The play-list page in the program: its place on the first page, floating and docking back,
// runs through the main window's play request (stopped from the main window, rendered to one
// WAV file per song with the engine), and the list's question at close.
#include "app/hosts/app_engine_host.h"
#include "app/windows/batch_windows.h"
#include "app/windows/playlist_windows.h"
#include "browser/ui/batch_playlist_form.h"
#include "browser/ui/playlist_frame.h"
#include "core/song.h"
#include "platform/file_util.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "tests/app/app_fixture.h"
#include "tests/support/temp_files.h"
#include "tests/support/tool_run.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <regex>

namespace tv::test {
namespace {

using browser::TPlaylistFrame;

// A song of `beats` quarter notes at 120 beats a minute (half a second each).
std::string Beats(const std::string& path, int beats) {
    // 480 ticks a quarter note and 500000 microseconds a quarter: 4 beats are 1920 ticks, or 2
    // seconds.
    std::string csv = "0, 0, Header, 1, 2, 480\n1, 0, Start_track\n1, 0, Tempo, 500000\n"
                      "1, 0, End_track\n2, 0, Start_track\n2, 0, Program_c, 0, 0\n";
    for (int beat = 0; beat < beats; ++beat) {
        // Each note sounds for 400 of its 480 ticks. Beat 1 runs from tick 480 to 880, so a note
        // is off before the same key is struck again at 960.
        csv += "2, " + std::to_string(beat * 480) + ", Note_on_c, 0, 60, 100\n";
        csv += "2, " + std::to_string(beat * 480 + 400) + ", Note_off_c, 0, 60, 0\n";
    }
    // The track ends on the full beat count, not at the last note off: for 4 beats at tick 1920
    // instead of 1840. The expected file lengths build on this.
    csv += "2, " + std::to_string(beats * 480) + ", End_track\n0, 0, End_of_file\n";
    return CsvMidi(csv, path);
}

// Start opens a song and brings the play-list page to the front, Click presses its buttons as a
// mouse would, and WaitForRunEnd waits until a started run has wound up completely.
class PlayListWindow : public AppTest {
protected:
    TPlaylistFrame& Start(const std::string& song) {
        QuietStart();
        DirectIniFile(SettingsFile()).WriteBool("Options", "Ign2", true);
        StartProgram({song});
        EXPECT_TRUE(WaitFor([] { return Song().NumTracks >= 1; }));
        TPlaylistFrame* frame = main->Windows.Get<TPlaylistFrame>();
        EXPECT_NE(frame, nullptr);
        // The page must be the current one, since Click refuses a button that is not visible.
        main->PageControl1->setCurrentIndex(0);
        Pump();
        return *frame;
    }
    bool WaitForRunEnd(TPlaylistFrame& frame, int seconds) {
        // A missing render alone does not prove the end, as a run may be between two songs. The
        // page must also have dropped its list and FileSource must be back at 0.
        return WaitFor(
            [&] { return !frame.PlayList1 && !main->RenderRunning() && ws->Play.FileSource == 0; },
            seconds);
    }
    static void Click(QAbstractButton* button) {
        // A failed ASSERT_ leaves only this helper; the calling test goes on without the click.
        ASSERT_TRUE(button->isVisible() && button->isEnabled())
            << button->objectName().toStdString();
        // Radio buttons and check boxes react only on their indicator and text, which sit at the
        // left, so the click lands near that edge: at x 10 for a button 200 wide, at x 6 for one
        // 12 wide.
        QTest::mouseClick(button, Qt::LeftButton, {},
                          QPoint(std::min(10, button->width() / 2), button->height() / 2));
    }
};

TEST_F(PlayListWindow, FillsTheFirstPageFloatsAndDocksBackWhenClosed) {
    if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    TPlaylistFrame& frame = Start(MakeThreeTrackSong(TempPath("song.mid")));
    QWidget* tab = main->PageControl1->widget(0);
    EXPECT_TRUE(tab->isAncestorOf(&frame));
    EXPECT_TRUE(frame.isVisible() && frame.btnPlaySpeakers->isVisible());
    auto* floatButton = main->findChild<QPushButton*>("btnShowFloating");
    ASSERT_NE(floatButton, nullptr);
    floatButton->click();
    Pump();
    EXPECT_TRUE(frame.isWindow() && frame.isVisible());
    EXPECT_FALSE(main->PageControl1->isTabVisible(0));
    // Closing the floating page must put it back into its tab, not just hide it.
    frame.close();
    Pump();
    EXPECT_FALSE(frame.isWindow());
    EXPECT_TRUE(tab->isAncestorOf(&frame));
    EXPECT_TRUE(main->PageControl1->isTabVisible(0));
}

TEST_F(PlayListWindow, AdvancedOpensTheAdvancedPlaylist) {
    if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    TPlaylistFrame& frame = Start(MakeThreeTrackSong(TempPath("song.mid")));
    bool shown = false;
    // Set up before the click, because the dialog keeps control inside that click until it is
    // closed; the timer fires in the meantime and closes it.
    QTimer::singleShot(50, main.get(), [&] {
        browser::TBatchPlaylistForm* dialog = AdvancedPlaylistForm(*main);
        shown = dialog && dialog->isVisible() && dialog->btnClose->isVisible();
        if (dialog) Click(dialog->btnClose);
    });
    Click(frame.btnAdvanced);
    EXPECT_TRUE(shown);
    // The form is still there after closing and is merely hidden, so it can be asked again.
    EXPECT_FALSE(AdvancedPlaylistForm(*main)->isVisible());
}

TEST_F(PlayListWindow, SpeakerRunStoppedFromTheMainWindowRestoresTheOpenSong) {
    if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    const std::string open = MakeThreeTrackSong(TempPath("open.mid"));
    TPlaylistFrame& frame = Start(open);
    // Without "Open last file" the main window's stop reopens nothing of its own: what comes
    // back is the page's restore.
    ws->Program.OpenLast = false;
    const std::string a = Beats(TempPath("a.mid"), 4), b = Beats(TempPath("b.mid"), 4);
    frame.AddFiles({a, b});
    Click(frame.rbPlayFavList);
    // The run processes messages while a song plays: the user acts from within it.
    bool stopped = false;
    QTimer user;
    user.setInterval(20);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (!main->RenderRunning()) return;
        // Stopped before the checks and the click, so a tick that arrives while the click is
        // processed cannot press the play button a second time.
        user.stop();
        EXPECT_EQ(main->Doc.MidiFileName, a);
        EXPECT_EQ(ws->Play.PlayDestination, 1);
        EXPECT_TRUE(frame.btnNextSong->isEnabled());
        EXPECT_TRUE(PlayListRunning(*main)) << "songs of a run open without boxes";
        // The main window's play button ends the run, not just the song.
        main->btnPlayToLine->click();
        stopped = true;
    });
    user.start();
    Click(frame.btnPlaySpeakers);
    ASSERT_TRUE(WaitForRunEnd(frame, 10));
    Pump();
    EXPECT_TRUE(stopped);
    // One render for two listed songs shows that b never started.
    EXPECT_EQ(FakeRender::created.load(), 1);
    // The run had replaced the open song with a, as checked in the timer, so this name can only
    // come from a restore.
    EXPECT_EQ(main->Doc.MidiFileName, open);
    EXPECT_TRUE(frame.btnPlaySpeakers->isEnabled());
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(ui.shown.empty()) << ui.shown.front().text;
}

TEST_F(PlayListWindow, ToSpeakersWithoutAnAudioDeviceStartsNoRun) {
    if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    audioDevice = false;
    TPlaylistFrame& frame = Start(MakeThreeTrackSong(TempPath("open.mid")));
    // Drops any boxes from the start, so the single one counted below belongs to the play click.
    ui.shown.clear();
    frame.AddFiles({Beats(TempPath("a.mid"), 4)});
    Click(frame.rbPlayFavList);
    Click(frame.btnPlaySpeakers);
    Pump();
    EXPECT_FALSE(frame.PlayList1);
    EXPECT_EQ(FakeRender::created.load(), 0);
    EXPECT_EQ(ws->Play.FileSource, 0);
    ASSERT_EQ(ui.shown.size(), 1u);
}

double SoxSeconds(const std::string& wav) {
    // sox prints the length in seconds. If it fails there is no output, atof gives 0 and the
    // caller's lower bound fails. The path is put in single quotes and must not contain one.
    return std::atof(Run("sox --i -D '" + wav + "' 2>/dev/null").c_str());
}

TEST_F(PlayListWindow, RunToFilesWritesEachSongAtItsLengthThenSkipsThem) {
    if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    if (!HaveTool("sox")) GTEST_SKIP() << "sox is missing";
    TPlaylistFrame& frame = Start(MakeThreeTrackSong(TempPath("open.mid")));
    // The real engine takes the place of the fake render, since this test measures the files it
    // writes.
    ws->RenderFactory = EngineRenderFactory();
    const int beats[] = {4, 8, 12};
    std::vector<std::string> songs;
    ForceDirectories(TempPath("songs/"));
    for (int i = 0; i < 3; ++i)
        songs.push_back(Beats(TempPath("songs/s" + std::to_string(i) + ".mid"), beats[i]));
    frame.AddFiles(songs);
    const std::string out = TempPath("out/");
    ForceDirectories(out);
    ws->Output.OutputFormat = 0;
    ws->Output.DestFolderType = 2;
    ws->Output.OutputFolder = out;
    // One queued answer accepts the output folder dialog once, so the second run below queues its
    // own.
    dialogs.outputFolders.push_back(true);
    Click(frame.rbPlayFavList);
    Click(frame.btnPlayFiles);
    ASSERT_TRUE(WaitForRunEnd(frame, 300));
    EXPECT_EQ(dialogs.outputFolderRuns, 1);
    for (int i = 0; i < 3; ++i) {
        const std::string wav = out + "s" + std::to_string(i) + ".wav";
        ASSERT_TRUE(FileExists(wav)) << wav;
        const double seconds = SoxSeconds(wav);
        // For s1, 8 beats make 4 seconds, so 3.9 to 7.0 seconds pass; the room above is for notes
        // ringing out.
        EXPECT_GE(seconds, beats[i] * 0.5 - 0.1) << wav;
        EXPECT_LE(seconds, beats[i] * 0.5 + 3.0) << wav << ": the song's length and its tail";
    }
    EXPECT_TRUE(ui.shown.empty()) << ui.shown.front().text;

    // Everything rendered: a second run with skipping has nothing to do.
    ws->Output.SkipConverted = true;
    dialogs.outputFolders.push_back(true);
    Click(frame.btnPlayFiles);
    Pump();
    // The first run was checked to show no boxes, so this list holds just what the second run
    // said.
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"All files are already converted. Nothing to do! Nada."});
    EXPECT_FALSE(frame.PlayList1);
    EXPECT_FALSE(main->RenderRunning());
    EXPECT_TRUE(frame.btnPlayFiles->isEnabled());
}

} // namespace
} // namespace tv::test
