/*
 * Tests how a click or a window message turns into a render, a play list or a refusal. A request
 * enters PlayClick with its sender and a context; the code under test asks the fake host about the
 * program's condition and acts through it, and the fake logs or counts those actions. ScriptedUi
 * supplies the answers to message boxes and keeps their texts. StartRender in the fake just
 * records its arguments, so what follows a started play is brought about by the test itself,
 * through EndOfPlayingState or by setting PlayState. The last part checks WMOpenCurrent with a
 * smaller fake of its own.
 */
#include "app/startup/play_request.h"
#include "app/startup/startup_state.h"
#include "app/startup/window_messages.h"
#include "browser/output_file_choice.h"

#include "core/song.h"
#include "platform/taskbar.h"
#include "tests/support/scripted_ui.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// Every window of a play request: records the calls, plays by flags. Playing ends after
// waitRounds rounds of messages.
class FakePlayHost : public PlayWindowHost,
                     public PlayListHost,
                     public SynthRackPlayHost,
                     public PianoRollPlayHost,
                     public SoundManagerPlayHost {
public:
    // Not owned, and set by AllOf. ProcessMessages dereferences it without a check, so a host has
    // to pass through AllOf before a request uses it.
    PlayState* play = nullptr;
    // ChooseOutputFile writes the chosen name through this pointer into the same object the
    // context refers to, so the name is there as soon as the call returns.
    AudioOutputChoice* output = nullptr;
    // The defaults describe the plain case: a song is open and ready, MIDI output works, and no
    // render, list or live engine is running. A test changes just the flags its case is about.
    bool midiOpen = true, renderExists = false, stopRequested = false, liveRunning = false,
         listRunning = false, filesPage = false, favourites = false, onlyCurrent = true,
         listBuilt = true, sfmVisible = false, openLast = false, infiniteLoop = false,
         midiOutOk = true, chooseOk = true, wma = false, songReady = true, pianoRollPage = false,
         soloDown = false;
    int focused = 0;
    // The count has to be above 0 for ProcessMessages to end a play; at 0 Playing stays as the
    // test or the request left it.
    int waitRounds = 0; // Playing stays set for this many rounds
    // Entries are kept in call order and pile up over several clicks, so a test that clicks more
    // than once either clears the log or checks for something no earlier click could have logged.
    std::vector<std::string> calls;
    // These hold the arguments of the latest StartRender and are not reset between clicks, so they
    // mean something only together with startRenders.
    bool renderLine = false, renderFile = false;
    int startRenders = 0, playEnded = 0, wmaProbes = 0;

    bool MidiFileOpen() override { return midiOpen; }
    void OpenDialog() override { calls.push_back("open dialog"); }
    bool RenderThreadExists() override { return renderExists; }
    // Asking for a stop leaves renderExists alone, unlike PlayStop, so a test can tell a mere
    // request from a render that has ended.
    void RequestRenderStop() override { stopRequested = true; }
    void PlayStop() override {
        calls.push_back("stop");
        // Makes RenderThreadExists answer false from here on, which is how the caller learns that
        // the stop worked. Playing is left untouched.
        renderExists = false;
    }
    bool LiveEngineRunning() override { return liveRunning; }
    void StopLiveEngine() override {
        calls.push_back("stop live");
        liveRunning = false;
    }
    void Sleep(int) override {}
    void ProcessMessages() override {
        // Rounds count down only while Playing is set. With waitRounds 3 the first two calls leave
        // 2 and 1, and the third reaches 0 and clears Playing, as if the song had run to its end.
        if (play->Playing && waitRounds > 0 && --waitRounds == 0) play->Playing = false;
    }
    void PostPlayEnded() override { ++playEnded; }
    bool PlayListRunning() override { return listRunning; }
    void FreePlayList() override { calls.push_back("free list"); }
    void PauseSynth() override { calls.push_back("pause"); }
    void LockPlayButtons(uint8_t previous, bool locked) override {
        // The previous value becomes part of the entry, so locking with 2 logs "lock 2" and a test
        // can check that the unlock was given the same value.
        calls.push_back((locked ? "lock " : "unlock ") + std::to_string(previous));
    }
    void EnablePlayListButtons(bool e) override { calls.push_back(e ? "list on" : "list off"); }
    void EnableNextSongButtons(bool e) override { calls.push_back(e ? "next on" : "next off"); }
    bool FilesPageActive() override { return filesPage; }
    bool FavouritesSelected() override { return favourites; }
    bool OnlyCurrentFileSelected() override { return onlyCurrent; }
    // Logs the source number even when listBuilt makes it fail, so a test sees which list was
    // tried as well as how the request took the failure.
    bool BuildPlayList(uint8_t source) override {
        calls.push_back("build " + std::to_string(source));
        return listBuilt;
    }
    void PostPlayTheList() override { calls.push_back("play the list"); }
    bool SoundFileManagerVisible() override { return sfmVisible; }
    void ClickSoundFileManagerPlay() override { calls.push_back("sfm play"); }
    bool OpenLastOption() override { return openLast; }
    void ReopenLastFile() override { calls.push_back("reopen"); }
    bool InfiniteLoop() override { return infiniteLoop; }
    bool CheckMidiOutForFile() override { return midiOutOk; }
    void SetMidiOutPopupTag(int) override {}
    std::string chosenFile; // what the Save Audio dialog gives back
    bool ChooseOutputFile() override {
        calls.push_back("choose");
        // The name is written only when the dialog is accepted; with chooseOk false the earlier
        // name stays, as after a cancel.
        if (chooseOk) output->AudioFileName = chosenFile;
        return chooseOk;
    }
    void SetTestButton(bool enabled, const std::string& caption) override {
        // State and caption go into one entry: enabled with "STOP" gives "test on STOP", so a
        // single lookup checks both.
        calls.push_back("test " + std::string(enabled ? "on " : "off ") + caption);
    }
    bool ProbeWmaEncoder() override {
        // Counted rather than logged, because what matters is how often the encoder is probed.
        ++wmaProbes;
        return wma;
    }
    bool SongReady() override { return songReady; }
    bool PianoRollPageActive() override { return pianoRollPage; }
    bool SoloButtonDown() override { return soloDown; }
    int FocusedTrack() override { return focused; }
    void StartRender(bool line, bool file) override {
        ++startRenders;
        renderLine = line;
        renderFile = file;
    }
    void RefreshMuteSolo() override {}
    // Compares whole entries, so "stop" is not found when only "stop live" was logged.
    bool Called(const std::string& c) const {
        return std::find(calls.begin(), calls.end(), c) != calls.end();
    }
};

// The request's context with every window of the fake.
PlayContext AllOf(PlayState& play, StartupState& startup, AudioOutputChoice& output,
                  FakePlayHost& host) {
    // Both pointers must name the objects that go into the context below; otherwise the fake would
    // change a state that the request never reads.
    host.play = &play;
    host.output = &output;
    // One object fills all the host places, so calls made to different windows land in one log in
    // their true order.
    return {play, startup, output, host, &host, &host, &host, &host};
}

// Gives each test three tracks of which only track 2 gets notes, so switching off that one track
// leaves nothing to play.
struct PlayRequests : ::testing::Test {
    test::ScriptedUi ui;
    PlayState play;
    StartupState startup;
    AudioOutputChoice output;
    FakePlayHost host;
    // Has to stay below the members it uses. Members are initialised in declaration order, and if
    // host came after this line its own initialisers would set play and output back to nullptr.
    PlayContext ctx = AllOf(play, startup, output, host);
    PlayRequests() {
        // Tracks are numbered from 1, so the loop runs from 1 to 3 and index 0 is not touched.
        for (int t = 1; t <= 3; ++t)
            DefaultTrack(t);
        Song().NumTracks = 3;
        Song().NumMidiTracks = 3;
        Song().TrackInfo[2].NumNotes = 10;
    }
    ~PlayRequests() override {
        // Song() outlives the fixture, so without this the track counts would carry over into
        // tests that don't use it.
        Song().NumTracks = 0;
        Song().NumMidiTracks = 0;
    }
};

// Clicks once for each sender and checks where the sound goes. The level test is the row with
// neither destination: a render still starts, but with line and file both false.
TEST_F(PlayRequests, DestinationsBySender) {
    struct Case {
        PlaySender sender;
        bool line, file;
    };
    const Case cases[] = {
        {PlaySender::PlayToLine, true, false}, {PlaySender::MenuPlayToSpeakers, true, false},
        {PlaySender::PlayToBoth, true, true},  {PlaySender::Other, true, false},
        {PlaySender::TestMode, false, false},  {PlaySender::PlayToFile, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.sender));
        // Back to 0 for each row, so that the check for exactly one render below speaks of this
        // click and not of the sum.
        host.startRenders = 0;
        PlayClick(c.sender, ctx);
        ASSERT_EQ(host.startRenders, 1);
        EXPECT_EQ(host.renderLine, c.line);
        EXPECT_EQ(host.renderFile, c.file);
        EXPECT_FALSE(play.PlayRequestBusy);
        // Nothing ends the play in this loop, so the destination is put back by hand before the
        // next sender is tried.
        play.PlayDestination = pdIdle;
    }
    // The log is not cleared between rows, so these two checks hold if some row made the call.
    EXPECT_TRUE(host.Called("test on STOP")); // the level test's caption
    EXPECT_TRUE(host.Called("choose"));
}

TEST_F(PlayRequests, ClickWhileASongPlaysStopsOnly) {
    // "Play to File" while the song plays to the speakers: stop, nothing new.
    host.renderExists = true;
    play.Playing = true;
    play.PlayDestination = pdSpeakers;
    // A different destination from the running one doesn't turn the click into a switch: the song
    // stops, the end is posted once, and the user has to click again to get the file.
    PlayClick(PlaySender::PlayToFile, ctx);
    EXPECT_TRUE(host.Called("stop"));
    EXPECT_EQ(host.startRenders, 0);
    EXPECT_FALSE(host.Called("choose"));
    EXPECT_EQ(play.PlayDestination, pdIdle);
    EXPECT_EQ(host.playEnded, 1);
    EXPECT_FALSE(play.PlayRequestBusy);
}

TEST_F(PlayRequests, RenderThatCannotBeStopped) {
    host.renderExists = true;
    play.Playing = true;
    // Logs the stop but leaves renderExists true, so the caller still finds a render thread after
    // PlayStop and has to give up with an error. The busy mark must be dropped and the end posted
    // on this path too, or later clicks would be taken for clicks during a request.
    struct Stubborn : FakePlayHost {
        void PlayStop() override { calls.push_back("stop"); } // the thread stays
    } stubborn;
    stubborn.renderExists = true;
    PlayClick(PlaySender::PlayToLine, AllOf(play, startup, output, stubborn));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Cannot stop synth engine!"});
    EXPECT_FALSE(play.PlayRequestBusy);
    EXPECT_EQ(stubborn.playEnded, 1);
}

TEST_F(PlayRequests, SecondClickDuringABusyRequestAsksToStop) {
    // Puts the state where a first request is still at work, so the next click takes the path for
    // a click within a click.
    play.PlayRequestBusy = true;
    host.renderExists = true;
    PlayClick(PlaySender::PlayToLine, ctx);
    EXPECT_TRUE(host.stopRequested);
    // The mark stays because the first request is still running and will clear it itself.
    EXPECT_TRUE(play.PlayRequestBusy);
    // Without a render thread the busy mark is just dropped.
    host.renderExists = false;
    // This click is used up by clearing the mark: no render starts, and only a further click could
    // begin a play.
    PlayClick(PlaySender::PlayToLine, ctx);
    EXPECT_FALSE(play.PlayRequestBusy);
    EXPECT_EQ(host.startRenders, 0);
}

// Checks both answers to the question asked when a list is being written to files: Cancel leaves
// everything running, Yes waits for the current file and then ends the list.
TEST_F(PlayRequests, ListRenderedToFilesAsksBeforeStopping) {
    host.renderExists = host.listRunning = true;
    play.Playing = true;
    play.PlayDestination = pdFile;
    play.FileSource = 2;
    host.openLast = true;

    ui.Answer({mrCancel});
    PlayClick(PlaySender::PlayToLine, ctx);
    EXPECT_EQ(ui.Texts().back(),
              "Do you want to play this file to the end before stopping? Press Cancel to "
              "continue.");
    EXPECT_FALSE(play.PlayRequestBusy);
    EXPECT_FALSE(host.Called("stop"));
    EXPECT_EQ(play.PlayDestination, pdFile); // goes on playing

    // Set only after the cancelled click, since message rounds run by that click would already
    // have counted it down.
    host.waitRounds = 3; // the file plays to its end
    ui.Answer({mrYes});
    PlayClick(PlaySender::PlayToLine, ctx);
    EXPECT_TRUE(host.Called("free list"));
    EXPECT_TRUE(host.Called("lock 2"));
    EXPECT_TRUE(host.Called("unlock 2"));
    // The log still holds both clicks, so this shows that neither of them called PlayStop; Playing
    // was cleared by the third message round.
    EXPECT_FALSE(host.Called("stop")); // it ended by itself
    // Follows from openLast, set above: once the list is gone, the file that was open before comes
    // back.
    EXPECT_TRUE(host.Called("reopen"));
    EXPECT_EQ(play.FileSource, 0);
    EXPECT_EQ(play.PlayDestination, pdIdle);
}

TEST_F(PlayRequests, NoFileLoadedQuestion) {
    host.midiOpen = false;
    ui.Answer({mrNo});
    PlayClick(PlaySender::PlayToLine, ctx);
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"No midi file loaded! Do you want to load one now?"});
    EXPECT_FALSE(host.Called("open dialog"));
    ui.Answer({mrYes});
    PlayClick(PlaySender::PlayToLine, ctx);
    EXPECT_TRUE(host.Called("open dialog"));
    // Holds for both answers. Even after Yes the click ends with the open dialog, and playing the
    // loaded file takes another click.
    EXPECT_EQ(host.startRenders, 0);
    EXPECT_FALSE(play.PlayRequestBusy);
}

// An endless song would make an endless file, so only the file destination is refused; the same
// setting lets the speakers play.
TEST_F(PlayRequests, InfiniteLoopRefusesAFileButNotTheSpeakers) {
    host.infiniteLoop = true;
    PlayClick(PlaySender::PlayToFile, ctx);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"It is not allowed to play to a file while "
                                                   "looping indefinitely (Loop Count = \"oo\")"});
    EXPECT_EQ(host.startRenders, 0);
    // A refused request posts the end of playing as well, so the windows that wait for it are
    // told.
    EXPECT_EQ(host.playEnded, 1);
    PlayClick(PlaySender::PlayToLine, ctx);
    EXPECT_EQ(host.startRenders, 1);
    host.infiniteLoop = false;
    // With the loop switched off, the failed MIDI output check is the reason left for a refusal,
    // and the render count stays at 1.
    host.midiOutOk = false;
    PlayClick(PlaySender::PlayToBoth, ctx);
    EXPECT_EQ(host.startRenders, 1);
}

// A name that is already set skips the dialog, and its extension together with the encoders
// present decides the format. The second and third rows differ only in mac: without it "/o/a.ape"
// becomes "/o/a.wav" with format 0, with it the name stays and the format is 4.
TEST_F(PlayRequests, PresetOutputNameChoosesTheFormat) {
    struct Case {
        const char* name;
        bool mac, wma;
        const char* finalName;
        int format;
    };
    const Case cases[] = {{"/o/a.ape", false, true, "/o/a.ape", 5},
                          {"/o/a.ape", false, false, "/o/a.wav", 0},
                          {"/o/a.ape", true, false, "/o/a.ape", 4},
                          {"/o/a.WAV", false, false, "/o/a.WAV", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.wma ? " wma" : ""));
        // Forgets the earlier probe result; otherwise the second row would still see the WMA
        // encoder that the first row found. Assigning in place keeps the context's reference
        // valid.
        startup = StartupState();
        startup.HaveMacDll = c.mac;
        host.wma = c.wma;
        output.AudioFileName = c.name;
        PlayClick(PlaySender::PlayToFile, ctx);
        EXPECT_EQ(output.AudioFileName, c.finalName);
        EXPECT_EQ(output.OutputFormat, c.format);
        EXPECT_FALSE(host.Called("choose"));
    }
    // The WMA encoder is probed once per run.
    const int probes = host.wmaProbes;
    // startup is deliberately not reset here, so the result of the earlier probe still counts and
    // the number of probes must not move.
    output.AudioFileName = "/o/b.mp3";
    PlayClick(PlaySender::PlayToFile, ctx);
    EXPECT_EQ(host.wmaProbes, probes);
}

// Here the name comes from the dialog. With the encoders present each extension keeps its name and
// picks its own format; without them "/o/a.flac" ends as "/o/a.wav" with format 0.
TEST_F(PlayRequests, ChosenFileNameChoosesTheFormat) {
    struct Case {
        const char* name;
        bool encoders;
        const char* finalName;
        int format;
    };
    const Case cases[] = {{"/o/a.flac", true, "/o/a.flac", 3},
                          {"/o/a.m4a", true, "/o/a.m4a", 6},
                          {"/o/a.wma", true, "/o/a.wma", 5},
                          {"/o/a.mp3", true, "/o/a.mp3", 1},
                          {"/o/a.flac", false, "/o/a.wav", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.encoders ? "" : " without encoders"));
        startup = StartupState();
        startup.HaveLameDll = startup.HaveFlacDll = startup.HaveFaacDll = c.encoders;
        host.wma = c.encoders;
        // An empty name is what makes the request open the dialog; the name left by the row before
        // would skip it.
        output.AudioFileName.clear();
        host.chosenFile = c.name;
        // Without this, the "choose" logged by an earlier row would satisfy the check below.
        host.calls.clear();
        PlayClick(PlaySender::PlayToFile, ctx);
        EXPECT_TRUE(host.Called("choose"));
        EXPECT_EQ(output.AudioFileName, c.finalName);
        EXPECT_EQ(output.OutputFormat, c.format);
    }
}

// A list is not rendered by the click itself. PlayClick builds it, sets the buttons and posts a
// message, so startRenders stays 0 where a single song would give 1.
TEST_F(PlayRequests, PlayListSourcesSkipTheOutputDialog) {
    host.filesPage = true;
    host.favourites = true;
    // All three flags matter: on the files page, with onlyCurrent off, favourites chooses source
    // 1, and turning favourites off further down gives source 2.
    host.onlyCurrent = false;
    PlayClick(PlaySender::ListToFiles, ctx);
    EXPECT_EQ(play.FileSource, 1);
    EXPECT_TRUE(host.Called("choose")); // the host hands a list to GetPlayListToFolder
    EXPECT_TRUE(host.Called("build 1"));
    EXPECT_TRUE(host.Called("play the list"));
    EXPECT_TRUE(host.Called("next on"));
    EXPECT_TRUE(host.Called("list off"));
    EXPECT_EQ(host.startRenders, 0);

    // No list could be built: the request ends.
    host.calls.clear();
    host.listBuilt = false;
    host.favourites = false;
    PlayClick(PlaySender::ListToSpeakers, ctx);
    EXPECT_TRUE(host.Called("build 2"));
    // After a list that could not be built the destination must be idle again, or the next click
    // would be taken for one made during a play.
    EXPECT_EQ(play.PlayDestination, pdIdle);

    // Ctrl+Shift on the list's speakers button: a level test.
    host.listBuilt = true;
    play.TestModeRequested = true;
    PlayClick(PlaySender::ListToSpeakers, ctx);
    EXPECT_EQ(play.PlayDestination, pdLevelTest);
}

TEST_F(PlayRequests, ThePlayListsButtonsPlayTheOpenSongWhenThatIsTheSource) {
    host.filesPage = true;
    host.favourites = true;
    host.onlyCurrent = true; // "Only the file currently open"
    // favourites is still set, yet onlyCurrent wins: the source is 0, no list is built and the
    // open song goes straight to StartRender.
    PlayClick(PlaySender::ListToSpeakers, ctx);
    EXPECT_EQ(play.FileSource, 0);
    EXPECT_FALSE(host.Called("build 1") || host.Called("build 2"));
    EXPECT_EQ(host.startRenders, 1);
    EXPECT_EQ(play.PlayDestination, pdSpeakers);
}

TEST_F(PlayRequests, NoPlayableNotes) {
    // Track 2 is the only one with notes, so clearing its Play flag leaves nothing audible
    // although notes exist.
    Song().TrackInfo[2].Play = false;
    PlayClick(PlaySender::PlayToLine, ctx);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"There doesn't seem to be any notes to play!"});
    EXPECT_EQ(host.startRenders, 0);
    EXPECT_EQ(play.PlayDestination, pdIdle);
    EXPECT_EQ(host.playEnded, 1);
    Song().TrackInfo[2].Play = true;
    // Play is on again, so this time it is the Active flag alone that silences the track.
    Song().TrackInfo[2].Active = false;
    PlayStart(ctx, true); // a list: only the debug log
    // Still the one box from the click above: inside a list an empty song must not stop the run
    // with a message.
    EXPECT_EQ(ui.Texts().size(), 1u);
}

TEST_F(PlayRequests, SoloPlayRestoresThePlayFlags) {
    Song().TrackInfo[1].NumNotes = 4;
    // Track 3 is off before the solo starts. That tells restoring the saved flags apart from
    // simply switching every track on at the end.
    Song().TrackInfo[3].Play = false;
    host.pianoRollPage = true;
    host.soloDown = true;
    host.focused = 1;
    PlayClick(PlaySender::PlayToLine, ctx);
    ASSERT_EQ(host.startRenders, 1);
    EXPECT_TRUE(Song().TrackInfo[1].Play);
    EXPECT_FALSE(Song().TrackInfo[2].Play);
    EXPECT_FALSE(Song().TrackInfo[3].Play);
    // Puts the saved flags back: track 2, silenced for the solo, plays again and track 3 stays
    // off. HaveTrackInfoPlay is cleared so that a later end of playing doesn't restore old flags.
    EndOfPlayingState(ctx);
    EXPECT_TRUE(Song().TrackInfo[1].Play);
    EXPECT_TRUE(Song().TrackInfo[2].Play);
    EXPECT_FALSE(Song().TrackInfo[3].Play);
    EXPECT_FALSE(play.HaveTrackInfoPlay);
}

TEST_F(PlayRequests, TaskbarAtStartAndEnd) {
    PlayClick(PlaySender::PlayToLine, ctx);
    // A reference to the shared taskbar, so the checks after EndOfPlayingState read its new state
    // without fetching it again.
    const Taskbar& bar = TheTaskbar();
    EXPECT_EQ(bar.ProgressState(), TaskbarProgress::Normal);
    EXPECT_FALSE(bar.Button(0).Enabled);
    EXPECT_FALSE(bar.Button(1).Enabled);
    EXPECT_TRUE(bar.Button(2).Enabled);
    EXPECT_FALSE(bar.Button(3).Enabled);
    output.AudioFileName = "/x.wav";
    // Returns the destination that has just ended, which the caller could no longer read from
    // PlayDestination since that is idle by then.
    EXPECT_EQ(EndOfPlayingState(ctx), pdSpeakers);
    EXPECT_EQ(bar.ProgressState(), TaskbarProgress::None);
    EXPECT_TRUE(bar.Button(1).Enabled);
    EXPECT_FALSE(bar.Button(2).Enabled);
    // The file name is dropped at the end of a play, so the next play to a file asks for a name
    // again.
    EXPECT_EQ(output.AudioFileName, "");
    EXPECT_EQ(play.PlayDestination, pdIdle);
    EXPECT_TRUE(host.Called("test on Get MAX level"));
}

TEST_F(PlayRequests, WindowMessages) {
    // 5 is no valid request and must leave everything alone, while 2 below plays to speakers and
    // file together.
    WMPlayRequest(5, ctx);
    EXPECT_EQ(host.startRenders, 0);
    EXPECT_EQ(play.PlayDestination, pdIdle);
    WMPlayRequest(2, ctx);
    EXPECT_TRUE(host.renderLine && host.renderFile);
    host.renderExists = true;
    play.Playing = true;
    EXPECT_EQ(WMIsPlaying(ctx), 1);
    // renderExists stays true here, so an existing render thread alone does not count as playing.
    play.Playing = false;
    EXPECT_EQ(WMIsPlaying(ctx), 0);
}

class FakeOpenCurrent : public OpenCurrentHost {
public:
    // An openResult of 0 means the file opened. The -1 in selected and page marks that no call
    // came, since the tests expect real values from 0 up.
    bool sf2 = true, file = true;
    int openResult = 0, selected = -1, page = -1, chooses = 0;
    bool DefaultSoundFontExists() override { return sf2; }
    void SetDefSf2FileClick() override { ++chooses; }
    bool HaveCurrentFile() override { return file; }
    int OpenFile() override { return openResult; }
    void SelectTrackRow(int track) override { selected = track; }
    void SetActivePage(int p) override { page = p; }
};

TEST(OpenCurrent, TrackLimitedAndPageWithoutFile) {
    Song().NumTracks = 20;
    FakeOpenCurrent host;
    // Track 500 is beyond the 20 tracks, so the last row is selected instead; the page is taken as
    // asked.
    WMOpenCurrent(500, 2, host);
    EXPECT_EQ(host.selected, 20);
    EXPECT_EQ(host.page, 2);

    // A fresh fake brings back the -1 marks, without which the values of the previous case would
    // hide a missing call.
    host = FakeOpenCurrent();
    host.file = false;
    WMOpenCurrent(3, 2, host);
    // With no current file the requested page 2 is replaced by page 0, and no row is selected.
    EXPECT_EQ(host.page, 0);
    EXPECT_EQ(host.selected, -1);

    host = FakeOpenCurrent();
    host.openResult = 1;
    WMOpenCurrent(3, 2, host);
    // A failed open leaves the page as it was, unlike the case without a file.
    EXPECT_EQ(host.page, -1);

    host = FakeOpenCurrent();
    host.sf2 = false;
    WMOpenCurrent(3, 2, host);
    // A missing default sound font is asked for first, and the request ends there without changing
    // the page.
    EXPECT_EQ(host.chooses, 1);
    EXPECT_EQ(host.page, -1);
    // No fixture cleans up after this test, so the shared song is reset by hand.
    Song().NumTracks = 0;
}

} // namespace
} // namespace tv
