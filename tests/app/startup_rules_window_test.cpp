// The start-up and play-request rules inside the running main window: WM_OPEN_CURRENT, a
// preset output name's format, the Save Audio dialog's kept folder, the saved window position,
// the tool-bar captions and the data folder.
#include "app_fixture.h"

#include "app/startup/startup_state.h"
#include "app/window_messages.h"
#include "core/common.h"
#include "core/song.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "player/ui/track_list.h"
#include "tests/support/temp_files.h"

#include <QPushButton>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace tv::test {
namespace {

class StartupRules : public AppTest {
protected:
    // The settings are written here, before any test starts the program, so that the start finds
    // them. A skip in SetUp() also keeps the test body from running, so no test sees an empty song
    // path.
    void SetUp() override {
        AppTest::SetUp();
        ws->Startup = StartupState();
        if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
        UseTimGm6mbAsDefault();
        DirectIniFile(SettingsFile()).WriteBool("Options", "Start with parameter", false);
        song = MakeThreeTrackSong(TempPath("three.mid"));
    }
    // Uses EXPECT because the function returns a reference. Tests that need other settings at the
    // start write them first and call StartProgram() themselves.
    TMainForm& StartWithSong() {
        TMainForm& form = StartProgram({song});
        EXPECT_TRUE(WaitFor([] { return Song().NumTracks >= 3; }));
        return form;
    }
    std::string song;
};

TEST_F(StartupRules, OpenCurrentLimitsTheTrack) {
    TMainForm& form = StartWithSong();
    // Track 500 is far beyond the song's last one, so the request must end at track NumTracks,
    // with the grid's current row following it.
    form.Send(WM_OPEN_CURRENT, 500, 2);
    EXPECT_EQ(form.GetFocusedTrack(), Song().NumTracks);
    EXPECT_EQ(form.TrackInfoGrid->CurrentGridRow(),
              Song().TrackInfo[size_t(Song().NumTracks)].GridRow);
}

TEST_F(StartupRules, PresetApeNameWithoutEncodersBecomesWav) {
    TMainForm& form = StartWithSong();
    // Setting the flags by hand makes the result independent of the encoders on the machine.
    ws->Startup.WmaProbed = true; // no WMA encoder, no Monkey's Audio
    ws->Startup.HaveWmaCodec = false;
    ws->Startup.HaveMacDll = false;
    ws->Output.AudioFileName = TempPath("out.ape");
    // The name was preset, so the render must start without the Save Audio dialog. Only the
    // extension changes, out.ape becoming out.wav, and the format becomes 0 with it.
    form.Send(WM_PLAY_REQUEST, 1, 0);
    ASSERT_TRUE(WaitFor([] { return FakeRender::created == 1; }));
    EXPECT_EQ(ws->Output.AudioFileName, TempPath("out.wav"));
    EXPECT_EQ(ws->Output.OutputFormat, 0);
    EXPECT_TRUE(dialogs.saveRequests.empty());
    // The fake render runs until it is told to end; waiting for that keeps it from outliving the
    // test.
    FakeRender::current.load()->End();
    EXPECT_TRUE(WaitFor([&] { return !form.RenderRunning(); }));
}

TEST_F(StartupRules, SecondRenderStartsInTheDialogsFolder) {
    TMainForm& form = StartWithSong();
    DirectIniFile(SettingsFile()).WriteBool("Options", "Ign2", true);
    SaveAudioChoice first;
    // A folder other than the song's, so that the two dialog requests can be told apart.
    first.FileName = TempPath("renders/first.wav");
    dialogs.saves.push_back(first);
    form.btnPlayToFile->click();
    ASSERT_TRUE(WaitFor([] { return FakeRender::created == 1; }));
    FakeRender::current.load()->End();
    ASSERT_TRUE(WaitFor([&] { return !form.RenderRunning(); }));
    // The render's end and the reset of PlayDestination are awaited separately, because the second
    // click must find the program idle.
    ASSERT_TRUE(WaitFor([&] { return ws->Play.PlayDestination == 0; }));

    dialogs.saves.push_back(std::nullopt); // cancelled
    form.btnPlayToFile->click();
    ASSERT_EQ(dialogs.saveRequests.size(), 2u);
    // The suggested name comes from the song both times, three.mid giving three.wav. Only the
    // folder is carried over from the first choice, not its name first.wav.
    EXPECT_EQ(dialogs.saveRequests[0].Path, TempPath("three.wav"));
    EXPECT_EQ(dialogs.saveRequests[1].Path, TempPath("renders/three.wav"));
    // The count is still 1: the cancelled dialog started no second render.
    EXPECT_EQ(FakeRender::created, 1);
    EXPECT_EQ(ws->Play.PlayDestination, 0);
}

TEST_F(StartupRules, SavedWindowWiderThanTheScreenIsMaximized) {
    DirectIniFile ini(SettingsFile());
    ini.WriteInteger("Options", "Window state", 0);
    // The third number is the width. At 50000 it exceeds the screen, so the window is maximized
    // although the saved state is 0.
    ini.WriteString("Options", "Window coords", "10,20,50000,600");
    TMainForm& form = StartProgram();
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
}

TEST_F(StartupRules, SavedWindowPositionIsRestored) {
    DirectIniFile ini(SettingsFile());
    ini.WriteInteger("Options", "Window state", 0);
    ini.WriteString("Options", "Window coords", "30,40,500,300");
    TMainForm& form = StartProgram();
    EXPECT_FALSE(form.windowState() & Qt::WindowMaximized);
    // The saved width is multiplied by the screen scale: 500 stays 500 at scale 1 and becomes 625
    // at 1.25.
    EXPECT_EQ(form.width(), static_cast<int>(std::nearbyint(500 * Common().ScreenScale)));
}

TEST_F(StartupRules, NarrowToolbarTakesShortCaptions) {
    DirectIniFile(SettingsFile()).WriteInteger("Options", "Window state", 0);
    TMainForm& form = StartProgram();
    form.resize(1200, 500);
    // Starting wide proves that the long caption is in use first, so the short one below must come
    // from the resize.
    EXPECT_TRUE(WaitFor([&] { return form.btnOpenDlg->text() == "&Open Midi or\nArrangement"; }));
    form.resize(500, 500);
    EXPECT_TRUE(WaitFor([&] { return form.btnOpenDlg->text() == "&Open\nMidi/Arr."; }));
    EXPECT_EQ(form.btnPlayToLine->text(), "Play\n&Speakers");
}

TEST_F(StartupRules, MissingDataHomeIsCreatedForTheSettingsFile) {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(dataHome, nullptr);
    // Also removes whatever SetUp() stored there, so the program begins without a data folder.
    std::filesystem::remove_all(dataHome);
    // Read before the window shows: the deferred start work takes the first-run mark.
    main = std::make_unique<TMainForm>(*ws);
    // Called directly instead of through StartProgram(), so that FirstRun can be read before later
    // start work clears it.
    main->FormCreate();
    EXPECT_TRUE(ws->Program.FirstRun);
    EXPECT_EQ(Common().DataFolder, UserDataFolder());
    EXPECT_EQ(Common().IniFileName, UserDataFolder() + "Tonvale.ini");
}

} // namespace
} // namespace tv::test
