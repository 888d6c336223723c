// The track-table commands and the header-button commands of the main window, with scripted
// boxes and fake choosers: new tracks (copy by key ranges, position, full channels), layers,
// deletion, channel and program changes, bank commands, the MIDI-out menu with "Send GM2
// SysEx", and the values a running engine reports.
#include "app_fixture.h"

#include "app/tracks/main_window_mixer.h"
#include "app/tracks/midi_out_menu.h"
#include "app/tracks/track_commands.h"
#include "app/tracks/track_header_commands.h"
#include "app/tracks/track_sound_menus.h"
#include "app/windows/piano_roll_windows.h"
#include "banks/sf2_pool.h"
#include "core/song.h"
#include "core/track_delete.h"
#include "core/track_insert.h"
#include "editors/midi/ui/draw_cc_frame.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "engine/midi_out/external_ports.h"
#include "engine/render_globals.h"
#include "engine/run_state.h"
#include "platform/midi_out.h"
#include "player/ui/track_list.h"
#include "player/ui/track_mixer.h"
#include "tests/support/pty_pair.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <map>

namespace tv::test {
namespace {

TrackInfoRec& T(int t) {
    return Song().TrackInfo[size_t(t)];
}

class RunningRender : public SongRender {
public:
    void Stop() override {}
};

TrackDataRec Note(int t, uint8_t key) {
    TrackDataRec ev;
    ev.Ctrl = kNoteOn;
    ev.Note = key;
    ev.Vel = 100;
    ev.NLength = 10;
    ev.Chnl = T(t).DefMidiChnl;
    ev.Trck = uint16_t(t);
    return ev;
}

// Four MIDI tracks on channels 2, 1, 9 (drums) and 3; tracks 1..3 have notes, track 4 none.
class TrackCommandsWindowTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        const int channels[] = {2, 1, 9, 3};
        for (int t = 1; t <= 4; ++t) {
            DefaultTrack(t);
            TrackInfoRec& ti = T(t);
            ti.MidiChnl = ti.DefMidiChnl = int8_t(channels[t - 1]);
            ti.Progs.assign(1, TProgsRec{});
            ti.numProgs = 1;
            if (t <= 3) {
                for (uint8_t key : {30, 36, 38, 40, 41, 60, 61})
                    ti.Data.push_back(Note(t, key));
                ti.NumNotes = 7;
            }
        }
        TrackDataRec volume;
        volume.Ctrl = kController;
        volume.Note = 7;
        volume.Vel = 90;
        volume.Chnl = 2;
        T(1).Data.push_back(volume);
        Song().NumMidiTracks = Song().NumTracks = 4;
        Song().MidiIO = std::make_unique<TMidiIO>();
        // A default bank, as every started program has: a pool update never stops to ask for one.
        ws->Program.DefSf2FileName = TimGm6mbPath();
        Sf2Pool().SetDefSf2FileName(TimGm6mbPath());
        main = std::make_unique<TMainForm>(*ws);
        main->StartupDone = true;
        main->Doc.MidiFileName = "song.mid";
        main->resize(1100, 700);
        main->show();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier);
        QApplication::sendEvent(main.get(), &press);
        main->TrackInfoGrid->Rebuild();
        Commands().hooks.ChooseProgram = [] {};
        Header().hooks.ChooseGmProgram = [this](int) { return chosenProgram; };
        Header().hooks.ChooseDrumKit = [this](int) { return chosenProgram; };
        Pump();
    }
    void TearDown() override {
        main->Ws.Render.reset();
        main.reset();
        engine::ExternalOutputs() = {};
        for (int t = 1; t <= 255; ++t)
            DefaultTrack(t);
        Song().NumTracks = Song().NumMidiTracks = 0;
        AppTest::TearDown();
    }
    MainWindowTrackCommands& Commands() { return TrackCommandsOf(*main); }
    TrackHeaderCommands& Header() { return TrackHeaderCommandsOf(*main); }
    void Focus(int t, std::initializer_list<int> alsoSelected = {}) {
        for (int i = 1; i <= Song().NumTracks; ++i)
            T(i).Selected = false;
        main->SetTracksInfoGridRow(t);
        T(t).Selected = true;
        for (int s : alsoSelected)
            T(s).Selected = true;
    }
    std::vector<int> Keys(int t) {
        std::vector<int> keys;
        for (const TrackDataRec& ev : T(t).Data)
            if (ev.Ctrl == kNoteOn) keys.push_back(ev.Note);
        return keys;
    }
    // The first boxes shown (without a default SoundFont the preset lookups add their own).
    std::vector<std::string> FirstTexts(size_t n) {
        std::vector<std::string> texts = ui.Texts();
        texts.resize(std::min(n, texts.size()));
        return texts;
    }
    std::optional<int> chosenProgram;
};

TEST_F(TrackCommandsWindowTest, CopyOfTheFocusedTrackKeepsTheNotesOfTheKeyRanges) {
    Focus(2);
    Commands().hooks.AskKeyRanges = [] { return std::optional<std::string>("36-40, 60"); };
    ui.Answer({mrYes});
    Commands().NewMidiTrack1Click(true);
    EXPECT_EQ(FirstTexts(1), std::vector<std::string>{"Copy data from current track (#2)?"});
    // After the last track with notes (3); the empty track 4 moves to 5.
    EXPECT_EQ(Song().NumMidiTracks, 5);
    EXPECT_EQ(T(4).TrName, "4: copy of 2");
    EXPECT_EQ(Keys(4), (std::vector<int>{36, 38, 40, 60}));
    EXPECT_EQ(T(4).NumNotes, 4);
    EXPECT_EQ(T(4).MidiChnl, 0); // the first free channel of the first slot
    EXPECT_EQ(T(5).MidiChnl, 3);
    EXPECT_EQ(T(5).OrigTrack, 5);
    EXPECT_TRUE(main->Doc.MidiChanged);
    // Cancel in the question or in the key-range dialog adds nothing.
    ui.Answer({mrCancel});
    Commands().NewMidiTrack1Click(true);
    Commands().hooks.AskKeyRanges = [] { return std::optional<std::string>(); };
    ui.Answer({mrYes});
    Commands().NewMidiTrack1Click(true);
    EXPECT_EQ(Song().NumTracks, 5);
}

TEST_F(TrackCommandsWindowTest, EmptyTrackOnAFullFirstSlotTakesChannelZeroAfterTheMessage) {
    for (int t = 5; t <= 17; ++t) {
        DefaultTrack(t);
        T(t).MidiChnl = T(t).DefMidiChnl = int8_t(t == 5 ? 0 : t - 2); // 0 and 4..15
    }
    Song().NumMidiTracks = Song().NumTracks = 17;
    main->TrackInfoGrid->Rebuild();
    Focus(17); // a track without notes: its question is answered No
    ui.Answer({mrNo});
    Commands().NewMidiTrack1Click(true);
    const std::vector<std::string> want{"Copy data from current track (#17)?", kNoFreeChannelText};
    EXPECT_EQ(FirstTexts(2), want);
    // The new track went after track 3, the last one with notes.
    EXPECT_EQ(T(4).TrName, "Track 4");
    EXPECT_EQ(T(4).MidiChnl, 0);
    ASSERT_EQ(T(4).Data.size(), 3u);
    EXPECT_EQ(T(4).Data[0].Ctrl, kProgramChange);
    EXPECT_EQ(T(4).Data[1].Vel, 100);
    EXPECT_EQ(T(4).Data[2].Vel, 64);
}

// "New track" clicked by the user: the new track's row gets its mixer strip beside it at once.
TEST_F(TrackCommandsWindowTest, ANewTrackGetsItsMixerStrip) {
    Focus(2);
    auto* button = main->findChild<QPushButton*>("btnNewTrack");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    ASSERT_TRUE(button->isEnabled());
    ui.Answer({mrNo});
    QTest::mouseClick(button, Qt::LeftButton);
    Pump();
    ASSERT_EQ(Song().NumTracks, 5);
    for (int t : {4, 5}) {
        SCOPED_TRACE(t);
        MixerStrip* strip = MixerOf(*main).Panel->Strip(t);
        ASSERT_NE(strip, nullptr);
        // The panel shows its new strips at its next layout pass.
        EXPECT_TRUE(WaitFor([strip] { return strip->paMixerStd->isVisible(); }));
        EXPECT_EQ(strip->GridRow, T(t).GridRow);
    }
}

TEST_F(TrackCommandsWindowTest, LayersAndTheirDeletion) {
    Focus(3);
    Commands().btnAddTrackLayerClick();
    ASSERT_EQ(Song().NumTracks, 5);
    EXPECT_EQ(T(5).MidiChnl, 25); // a drum parent
    Focus(1);
    Commands().btnAddTrackLayerClick();
    EXPECT_EQ(T(6).MidiChnl, 32);
    EXPECT_EQ(T(6).TrName, "Layer for track 1");
    // Deleting a parent takes its layer; the other layer follows its parent's new number.
    Focus(1);
    Commands().Deletetrack1Click();
    EXPECT_EQ(Song().NumTracks, 4);
    EXPECT_EQ(Song().NumMidiTracks, 3);
    EXPECT_EQ(T(4).MidiChnl, 25);
    EXPECT_EQ(T(4).ParentTrack, 2);
    // The strips of the two tracks that went are gone with their fields.
    EXPECT_EQ(MixerOf(*main).Panel->Strip(5), nullptr);
    EXPECT_EQ(MixerOf(*main).Panel->Strip(6), nullptr);
    EXPECT_NE(MixerOf(*main).Panel->Strip(4), nullptr);
    // Deleting only the layer keeps its parent.
    Focus(4);
    Commands().Deletetrack1Click();
    EXPECT_EQ(Song().NumTracks, 3);
    EXPECT_EQ(T(2).MidiChnl, 9);
}

TEST_F(TrackCommandsWindowTest, TempoTrackDeletionCancelledChangesNothing) {
    TrackDataRec tempo;
    tempo.Ctrl = kMeta;
    tempo.Note = 0x51;
    tempo.Chnl = -1;
    T(1).Data.insert(T(1).Data.begin(), tempo);
    Focus(1, {2});
    ui.Answer({mrCancel});
    Commands().Deletetrack1Click();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{kTempoTrackWarning});
    EXPECT_EQ(Song().NumTracks, 4);
    EXPECT_EQ(T(2).MidiChnl, 1);
    EXPECT_FALSE(main->Doc.MidiChanged);
    // No keeps the tempo track and still deletes the other selected track.
    Focus(1, {2});
    ui.Answer({mrNo});
    Commands().Deletetrack1Click();
    EXPECT_EQ(Song().NumTracks, 3);
    EXPECT_EQ(T(1).MidiChnl, 2);
    EXPECT_EQ(T(2).MidiChnl, 9);
}

TEST_F(TrackCommandsWindowTest, ChannelChangesMoveEventsOnlyInTheFirstSlot) {
    main->Doc.HasArrangement = true;
    Focus(1);
    Header().pmMidiChnlPopup();
    std::map<int, bool> enabled;
    for (QAction* a : Header().pmMidiChnl->findChildren<QAction*>())
        if (a->isCheckable()) enabled[a->data().toInt()] = a->isEnabled();
    EXPECT_FALSE(enabled[-1]); // the track has notes
    EXPECT_TRUE(enabled[2]);
    EXPECT_FALSE(enabled[1]);
    EXPECT_FALSE(enabled[9]);
    EXPECT_TRUE(enabled[5]);
    Header().SetMidiChnl(5);
    EXPECT_EQ(T(1).MidiChnl, 5);
    EXPECT_EQ(T(1).Data[0].Chnl, 5);
    EXPECT_TRUE(main->Doc.MidiChanged);
    EXPECT_FALSE(main->Doc.ArrChanged);
    main->Doc.MidiChanged = false;
    Header().SetMidiChnl(20);
    EXPECT_EQ(T(1).MidiChnl, 20);
    EXPECT_EQ(T(1).DefMidiChnl, 5);
    EXPECT_EQ(T(1).Data[0].Chnl, 5);
    EXPECT_FALSE(main->Doc.MidiChanged);
    EXPECT_TRUE(main->Doc.ArrChanged);
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(TrackCommandsWindowTest, MelodicToPercussionAsksAndSetsBank128) {
    Focus(2);
    ui.Answer({mrYes, mrYes}); // combine with the drum track, then the percussion warning
    Header().SetMidiChnl(9);
    ASSERT_GE(ui.Texts().size(), 2u);
    EXPECT_EQ(ui.Texts()[0], "There already exists one other track for this channel. Are you "
                             "sure you want to combine these tracks?");
    EXPECT_EQ(ui.Texts()[1], "Warning: The new channel 9 is a percussion channel and the "
                             "original channel 1 is a melodic channel. Are you sure?");
    EXPECT_EQ(T(2).MidiChnl, 9);
    EXPECT_EQ(T(2).DefBank, 128);
    EXPECT_EQ(T(2).Progs[0].DefBank, 128);
    // No keeps the bank and still changes the channel.
    Focus(4);
    ui.Answer({mrYes, mrNo});
    Header().SetMidiChnl(9);
    EXPECT_EQ(T(4).MidiChnl, 9);
    EXPECT_EQ(T(4).DefBank, 0);
}

TEST_F(TrackCommandsWindowTest, BankCommandsSkipDrumTracks) {
    // The first selected track is on the drum channel: nothing changes.
    Focus(3);
    Header().Disablebanks1Click(true);
    EXPECT_FALSE(T(3).IgnoreBanks);
    Focus(1, {3});
    Header().Disablebanks1Click(true);
    EXPECT_TRUE(T(1).IgnoreBanks);
    EXPECT_FALSE(T(3).IgnoreBanks);
    Header().ResetAllbanksClick();
    EXPECT_EQ(ui.Texts().back(), "This function can only be used when playing Live from\nMidi "
                                 "Input to reset all Bank assignment");
}

TEST_F(TrackCommandsWindowTest, ProgramChoiceInsertsAProgramChangeAtTickZero) {
    Focus(1, {2});
    chosenProgram = 33;
    Header().btnMidiProgClick();
    for (int t : {1, 2}) {
        EXPECT_EQ(T(t).DefPreset, 33);
        int changes = 0;
        for (const TrackDataRec& ev : T(t).Data)
            if (ev.Ctrl == kProgramChange && ev.When == 0 && ev.Note == 33) ++changes;
        EXPECT_EQ(changes, 1) << t;
    }
    EXPECT_TRUE(main->Doc.MidiChanged);
    // The drum-kit chooser reaches the focused track only.
    Focus(3, {1});
    chosenProgram = 16;
    Header().btnMidiProgClick();
    EXPECT_EQ(T(3).DefPreset, 16);
    EXPECT_EQ(T(1).DefPreset, 33);
}

TEST_F(TrackCommandsWindowTest, Gm2SysExReachesThePortAndNothingDuringPlayback) {
    auto capture = std::make_shared<MidiCapture>();
    engine::ExternalOutputs().OpenMidiOut = LoopbackMidiOuts(capture, 2);
    T(1).MidiOutPort = 2; // device 1
    T(2).MidiOutPort = 5; // device 4: does not open
    Focus(1, {2});
    main->Ws.Render = std::make_unique<RunningRender>();
    Header().MidiOutSendGM2SysEx();
    Header().SetMidiOutPort(0);
    EXPECT_TRUE(capture->Messages().empty());
    EXPECT_EQ(T(1).MidiOutPort, 2);
    main->Ws.Render.reset();
    Header().MidiOutSendGM2SysEx();
    ASSERT_EQ(capture->Messages().size(), 1u);
    EXPECT_EQ(capture->Messages()[0].Device, 1);
    EXPECT_EQ(capture->Messages()[0].Bytes,
              (std::vector<uint8_t>{0xF0, 0x7E, 0x7F, 0x09, 0x03, 0xF7}));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Could not open MIDI Port"});
    EXPECT_EQ(T(2).MidiOutPort, 0);
}

TEST_F(TrackCommandsWindowTest, ComItemsAreEnabledOnlyForPortsThatOpen) {
    TMidiOutMenu& menu = MidiOutMenuOf(*main);
    menu.Rebuild({{MidiOutMenuItem::Kind::Port, "COM 3", 1003},
                  {MidiOutMenuItem::Kind::Port, "COM 4", 1004}});
    PtyPair pty;
    ASSERT_FALSE(pty.Path.empty());
    engine::ExternalOutputs().ComDevicePath = [&pty](int com) {
        return com == 3 ? pty.Path : std::string("/dev/tonvale-no-such-tty");
    };
    T(1).MidiOutPort = 1003;
    Focus(1);
    Header().pmMidiOutPopup();
    std::map<int, QAction*> items;
    for (QAction* a : menu.actions())
        items[a->data().toInt()] = a;
    EXPECT_TRUE(items[1003]->isEnabled());
    EXPECT_TRUE(items[1003]->isChecked());
    EXPECT_FALSE(items[1004]->isEnabled());
}

TEST_F(TrackCommandsWindowTest, ReportedControllersShowWhilePlaying) {
    Header().WMBankSelect(1, 10, 0);
    EXPECT_EQ(T(1).DefPan, 0); // not playing: nothing
    // A render that plays on (an earlier render of this process may have left its end marks).
    engine::StopRequested() = false;
    engine::RunState().PlayEnding = false;
    main->Ws.Render = std::make_unique<RunningRender>();
    Header().WMBankSelect(1, 10, 0);
    EXPECT_EQ(T(1).DefPan, -64);
    EXPECT_EQ(main->TrackInfoGrid->CellText(T(1).GridRow, colPan).toStdString(), "-64");
    Header().WMBankSelect(1, 7, 77);
    EXPECT_EQ(T(1).DefVol, 77);
}

TEST_F(TrackCommandsWindowTest, BusAndPitchMenusChangeTheSelectedTracks) {
    Focus(1, {3});
    TrackSoundMenusOf(*main).pmVSTBusClick(4);
    EXPECT_EQ(main->Doc.MidiChnlToVSTBus[2], 4);
    EXPECT_EQ(main->Doc.MidiChnlToVSTBus[9], 4);
    EXPECT_EQ(main->Doc.MidiChnlToVSTBus[1], 0);
    TrackSoundMenusOf(*main).pmPSMstandardClick(true);
    EXPECT_EQ(T(1).PerfectPitch, 1);
    EXPECT_EQ(T(2).PerfectPitch, 0);
    EXPECT_EQ(T(3).PerfectPitch, 1);
}

// A picture of the MIDI-out menu opened below its header button, written only when asked for
// (run under xvfb-run with QT_QPA_PLATFORM=xcb).
TEST_F(TrackCommandsWindowTest, ScreenshotOfTheMidiOutMenu) {
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the picture";
    using K = MidiOutMenuItem::Kind;
    MidiOutMenuOf(*main).Rebuild({{K::Port, "Midi Through Port-0", 1},
                                  {K::Port, "USB MIDI Interface", 2},
                                  {K::Separator, "", 0},
                                  {K::SendGm2, "Send GM2 SysEx", 0},
                                  {K::Port, "COM 1", 1001},
                                  {K::SetBaudRates, "Set Baud Rates", 1000}});
    T(1).MidiOutPort = 2;
    Focus(1);
    main->EnableButtons1(0, false);
    Pump();
    EXPECT_TRUE(main->grab().save(QString(folder) + "/track-page.png"));
    QToolButton* button = main->TrackInfoGrid->HeaderButton("btnMidiOutPort");
    ASSERT_TRUE(button);
    emit button->pressed();
    WaitFor([&] { return MidiOutMenuOf(*main).isVisible(); });
    for (int i = 0; i < 20; ++i)
        Pump();
    const QPixmap screen = main->screen()->grabWindow(0);
    EXPECT_TRUE(screen.save(QString(folder) + "/midi-out-menu.png"));
    MidiOutMenuOf(*main).hide();
}

// The controller lane lives on the roll's "Controllers" page; a new track's program change
// takes the program last chosen in its program popup, 0 while none was chosen.
TEST_F(TrackCommandsWindowTest, NewTrackTakesTheControllerLanesProgram) {
    main->Windows.CreateAll(*ws, *main);
    TDrawCCFrame* lane = main->Windows.Get<TDrawCCFrame>();
    ASSERT_NE(lane, nullptr);
    TPianoRollForm* roll = PianoRollOf(*main);
    ASSERT_NE(roll, nullptr);
    EXPECT_TRUE(roll->PRPageControl->widget(0)->isAncestorOf(lane));
    for (const auto& [chosen, program] : {std::pair{255, 0}, std::pair{33, 33}}) {
        lane->NewProgNum = uint8_t(chosen);
        Focus(4);
        ui.Answer({mrNo});
        Commands().NewMidiTrack1Click(true);
        ASSERT_FALSE(T(4).Data.empty());
        EXPECT_EQ(T(4).Data[0].Ctrl, kProgramChange);
        EXPECT_EQ(T(4).Data[0].Note, program);
    }
}

} // namespace
} // namespace tv::test
