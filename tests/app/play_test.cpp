// Play requests with a fake render: captions and locked commands while playing, the end
// through the end of playing, a click while playing stops, songs without playable
// notes, WM_IS_PLAYING while the render starts, and the start-with-file question.
#include "app_fixture.h"

#include "app/window_messages.h"
#include "core/common.h"
#include "core/song.h"
#include "platform/ini_file.h"
#include "tests/support/temp_files.h"

#include <QPushButton>

namespace tv::test {
namespace {

// Most of the play request's life is driven by hand here: a fake render stands in for the engine,
// so a play goes on until a test ends or stops it. All tests but the last start with a three-track
// song given as the program's parameter. playRequestsEnded counts the transport's own signal, so a
// test can wait for the request to finish and not just for the render to go away.
class Play : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // GTEST_SKIP returns from SetUp at once, so no song is made, and googletest then leaves
        // out the test body as well.
        if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
        UseTimGm6mbAsDefault();
        song = MakeThreeTrackSong(TempPath("three.mid"));
    }
    TMainForm& StartWithSong() {
        TMainForm& form = StartProgram({song});
        // An ASSERT_ macro returns without a value, which a function returning a reference cannot
        // do, so a failed load is recorded here and the test carries on.
        EXPECT_TRUE(WaitFor([] { return Song().NumTracks >= 3; }));
        QObject::connect(&ws->Transport, &SongTransport::playRequestEnded, &form,
                         [this] { ++playRequestsEnded; });
        return form;
    }

    std::string song;
    int playRequestsEnded = 0;
};

TEST_F(Play, SpeakersLockTheCommandsUntilTheRenderEnds) {
    // Has to be stored before the start: with no stored answer, a program started with a file asks
    // whether to play at once. With false stored, the test makes the first play request itself.
    DirectIniFile(SettingsFile()).WriteBool("Options", "Start with parameter", false);
    TMainForm& form = StartWithSong();
    form.btnPlayToLine->click();
    ASSERT_EQ(FakeRender::created, 1);
    FakeRender* render = FakeRender::current;
    ASSERT_NE(render, nullptr);
    EXPECT_TRUE(render->request.Line);
    EXPECT_FALSE(render->request.File);
    EXPECT_EQ(form.btnPlayToLine->text(), "Stop playing");
    EXPECT_TRUE(form.btnPlayToLine->isEnabled());
    EXPECT_FALSE(form.btnPlayToFile->isEnabled());
    EXPECT_FALSE(form.btnOpenDlg->isEnabled());
    EXPECT_EQ(ws->Play.PlayDestination, 1);
    EXPECT_EQ(SendMsg(form.Handle(), WM_IS_PLAYING, 0, 0), 1);

    render->End();
    // The form learns of the render's end through the event loop, so both conditions are waited
    // for before the captions and locks are read.
    ASSERT_TRUE(WaitFor([&] { return !form.RenderRunning() && playRequestsEnded == 1; }));
    EXPECT_EQ(form.btnPlayToLine->text(), "Play to\n&Speakers");
    EXPECT_EQ(form.btnPlayToFile->text(), "Play to File\n(&Write)");
    EXPECT_EQ(form.btnPlayToBoth->text(), "Play to &Both\n(Spkrs + File)");
    EXPECT_TRUE(form.btnPlayToFile->isEnabled());
    EXPECT_TRUE(form.btnOpenDlg->isEnabled());
    EXPECT_EQ(ws->Play.PlayDestination, 0);
    EXPECT_FALSE(ws->Play.Playing);
    EXPECT_EQ(SendMsg(form.Handle(), WM_IS_PLAYING, 0, 0), 0);
}

TEST_F(Play, AnyPlayControlWhilePlayingStopsAndStartsNothing) {
    DirectIniFile(SettingsFile()).WriteBool("Options", "Start with parameter", false);
    TMainForm& form = StartWithSong();
    form.btnPlayToLine->click();
    ASSERT_TRUE(form.RenderRunning());
    // Called directly because this button is disabled while playing, and click() on a disabled
    // button does nothing.
    form.btnPlayClick(form.btnPlayToFile); // as the play key or a remote request would
    EXPECT_TRUE(WaitFor([&] { return !form.RenderRunning(); }));
    // Still one render and no save question: the file request was used up as a stop and not queued
    // as the next play.
    EXPECT_EQ(FakeRender::created, 1);
    EXPECT_TRUE(dialogs.saveRequests.empty());
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_TRUE(WaitFor([&] { return playRequestsEnded >= 1; }));
    EXPECT_EQ(ws->Play.PlayDestination, 0);
    EXPECT_FALSE(ws->Play.PlayRequestBusy);

    // The playing button itself reads "Stop playing" and stops.
    form.btnPlayToLine->click();
    ASSERT_TRUE(form.RenderRunning());
    form.btnPlayToLine->click();
    EXPECT_TRUE(WaitFor([&] { return !form.RenderRunning(); }));
    // Two renders for three clicks on this button in the whole test: the last one stopped the
    // second render instead of starting a third.
    EXPECT_EQ(FakeRender::created, 2);
}

TEST_F(Play, SongWithOnlyMutedNotesHasNothingToPlay) {
    DirectIniFile(SettingsFile()).WriteBool("Options", "Start with parameter", false);
    TMainForm& form = StartWithSong();
    // Tracks count from 1, so the loop includes NumTracks and leaves entry 0 alone.
    for (int t = 1; t <= Song().NumTracks; ++t)
        Song().TrackInfo[size_t(t)].Play = false;
    form.btnPlayToLine->click();
    EXPECT_EQ(ui.Texts(),
              (std::vector<std::string>{"There doesn't seem to be any notes to play!"}));
    EXPECT_EQ(FakeRender::created, 0);
    EXPECT_EQ(ws->Play.PlayDestination, 0);
    EXPECT_TRUE(form.btnPlayToLine->isEnabled());
}

TEST_F(Play, RequestIsPlayingWhileTheRenderStarts) {
    DirectIniFile(SettingsFile()).WriteBool("Options", "Start with parameter", false);
    TMainForm& form = StartWithSong();
    std::intptr_t during = -1;
    // The factory runs inside the play request, before the form has a render to hold, so the
    // message sent from here catches the moment between request and render. It refers to locals of
    // this test and must not be called after the test returns.
    ws->RenderFactory = [&](Workspace& w, const RenderRequest& r) {
        during = SendMsg(form.Handle(), WM_IS_PLAYING, 0, 0);
        return std::make_unique<FakeRender>(w, r);
    };
    PostMsg(form.Handle(), WM_PLAY_REQUEST, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return form.RenderRunning(); }));
    EXPECT_EQ(during, 1);
}

TEST_F(Play, PlayRequestsOutsideTheThreeDestinationsDoNothing) {
    DirectIniFile(SettingsFile()).WriteBool("Options", "Start with parameter", false);
    TMainForm& form = StartWithSong();
    // Sent, not posted, so it has been handled when the call returns and the checks need no
    // waiting.
    SendMsg(form.Handle(), WM_PLAY_REQUEST, 5, 0);
    EXPECT_EQ(FakeRender::created, 0);
    EXPECT_EQ(ws->Play.PlayDestination, 0);
}

TEST_F(Play, StartWithFileAsksOnceAndYesToAllPlays) {
    // Queued before the start because the question comes up while the program opens its file
    // parameter.
    ui.Answer({mrYesToAll});
    TMainForm& form = StartWithSong();
    ASSERT_TRUE(WaitFor([&] { return form.RenderRunning(); }));
    EXPECT_EQ(ui.Texts(),
              (std::vector<std::string>{
                  "Tonvale2 was started with a file parameter. Start playback "
                  "immediately? Press [Yes to All] to switch this feature ON as "
                  "default. You can change this anytime in Setup | Options | General."}));
    EXPECT_EQ(ui.shown[0].buttons, unsigned(mbNo | mbYesToAll));
    // The default passed is false, so true can only come from the stored answer.
    EXPECT_TRUE(DirectIniFile(SettingsFile()).ReadBool("Options", "Start with parameter", false));
    EXPECT_TRUE(FakeRender::current.load()->request.Line);
}

TEST_F(Play, StartWithFileAnsweredNoStoresFalseAndLaterStartsDoNotAsk) {
    ui.Answer({mrNo});
    StartWithSong();
    EXPECT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(FakeRender::created, 0);
    const DirectIniFile ini(SettingsFile());
    // ReadBool gives its default for a missing key, so the key's presence is checked first; the
    // default of true below then proves that false was written.
    ASSERT_TRUE(ini.ValueExists("Options", "Start with parameter"));
    EXPECT_FALSE(ini.ReadBool("Options", "Start with parameter", true));
    Close();
    NewWorkspace();
    StartWithSong();
    // The box list is not cleared between the two starts, so a count of one covers both.
    EXPECT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(FakeRender::created, 0);
}

TEST_F(Play, WithoutASongThePlayRequestOffersTheOpenDialog) {
    // No file parameter means no start question, so the only box is the one the play button brings
    // up.
    StartProgram();
    ui.Answer({mrYes});
    main->btnPlayToLine->click();
    EXPECT_EQ(ui.Texts(),
              (std::vector<std::string>{"No midi file loaded! Do you want to load one now?"}));
    EXPECT_EQ(dialogs.openRequests.size(), 1u); // cancelled: nothing more
    EXPECT_EQ(FakeRender::created, 0);
}

} // namespace
} // namespace tv::test
