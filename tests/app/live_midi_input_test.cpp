// Live MIDI input mode in the program: the button checks the ports, may ask about the
// low-latency driver, gives every unused input channel a temporary track, plays notes that
// arrive at the input ports and gives the song back when it is switched off.
#include "app_fixture.h"

#include "app/tracks/live_midi_input.h"
#include "app/windows/track_dialog_windows.h"
#include "banks/sf2_model.h"
#include "core/core_hooks.h"
#include "core/song.h"
#include "engine/live/render_live.h"
#include "engine/output/render_output_host.h"
#include "options/ui/setup_form.h"
#include "platform/audio_null.h"
#include "platform/device_names.h"
#include "platform/file_util.h"
#include "platform/midi_in.h"
#include "player/ui/track_list.h"
#include "tests/support/jack_server.h"
#include "tests/support/temp_files.h"
#include "tests/tools/midicsv_notes.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>

#ifdef TONVALE_RTMIDI
#include <RtMidi.h>
#endif

namespace tv::test {
namespace {

TrackInfoRec& Track(int t) {
    return Song().TrackInfo[size_t(t)];
}

class LiveInputMode : public ThreeTrackSongTest {
protected:
    void SetUp() override {
        ThreeTrackSongTest::SetUp();
        // No sound card here: the live engine plays to the real-time null device.
        engine::OutputOptions().SpeakerDevice = [] {
            return std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::RealTime);
        };
        engine::LiveEngineHooks().OpenMidiIn = ports->Factory();
    }
    void TearDown() override {
        Close();
        engine::LiveEngineHooks() = {};
        engine::OutputOptions().SpeakerDevice = {};
        ThreeTrackSongTest::TearDown();
    }
    // The song open, two input devices listed and the given ones chosen.
    TMainForm& Start(const std::string& port0 = "Keys A", const std::string& port1 = "",
                     const std::string& songFile = "") {
        TMainForm& form = StartProgram({songFile.empty() ? song : songFile});
        EXPECT_TRUE(WaitFor([] { return Song().NumTracks >= 2; }));
        songTracks = Song().NumTracks;
        setup = form.Windows.Get<TSetupForm1>();
        EXPECT_NE(setup, nullptr);
        setup->hooks.Devices = [] {
            PortDevices d;
            d.MidiIns = {"Keys A", "Keys B"};
            return d;
        };
        setup->ListPorts();
        ws->Options.MidiInputPortName0 = port0;
        ws->Options.MidiInputPortName1 = port1;
        return form;
    }
    LiveMidiInput& Input() { return LiveMidiInputOf(*main); }
    void Click() {
        Input().btnRecord->click();
        Pump();
    }
    bool LiveInputRuns() { return ws->Live && ws->Live->Playing(); }
    // Offers the low-latency driver, not chosen.
    void OfferLowLatency() {
        setup->hooks.AsioDrivers = [] { return std::vector<std::string>{"jack"}; };
        setup->InitAsio();
        ws->Options.UseASIOOutput = false;
    }
    std::vector<std::string> Names(int from, int to) {
        std::vector<std::string> names;
        for (int t = from; t <= to; ++t)
            names.push_back(Track(t).TrName);
        return names;
    }

    std::shared_ptr<LoopbackMidiIns> ports = std::make_shared<LoopbackMidiIns>();
    TSetupForm1* setup = nullptr;
    int songTracks = 0;
};

TEST_F(LiveInputMode, UnusedChannelsGetTemporaryTracksAndNotesPlayThroughThem) {
    TMainForm& form = Start();
    Track(3).MidiOutPort = 1; // the bass played to an external port
    const TProgsRec piano = Track(2).Progs.at(0);
    Click();
    ASSERT_TRUE(WaitFor([&] { return LiveInputRuns(); }));
    EXPECT_TRUE(ports->IsOpen(0));
    LiveMidiInput& input = Input();
    EXPECT_TRUE(input.On());
    EXPECT_EQ(input.btnRecord->text(), "Turn MIDI Input OFF");
    EXPECT_TRUE(form.findChild<QPushButton*>("btnAllNotesOff")->isEnabled());
    EXPECT_TRUE(form.Doc.MidiFileName.empty());

    // Channels 0, 1 and 9 have song tracks: 13 more, named by their channel.
    ASSERT_EQ(Song().NumTracks, songTracks + 13);
    EXPECT_EQ(Song().NumMidiTracks, songTracks + 13);
    std::vector<std::string> want;
    std::vector<int> channels;
    for (int c : {2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15}) {
        want.push_back("Track for Midi Chnl " + std::to_string(c));
        channels.push_back(c);
    }
    EXPECT_EQ(Names(songTracks + 1, songTracks + 13), want);
    for (int i = 0; i < 13; ++i) {
        const TrackInfoRec& ti = Track(songTracks + 1 + i);
        EXPECT_EQ(ti.MidiChnl, channels[size_t(i)]);
        EXPECT_EQ(ti.DefBank, 0);
        ASSERT_EQ(ti.Progs.size(), 1u);
        EXPECT_NE(ti.Progs[0].PPreset, nullptr);
        ASSERT_EQ(ti.Data.size(), 1u);
        EXPECT_EQ(ti.Data[0].Ctrl, kProgramChange);
    }
    EXPECT_EQ(form.TrackInfoGrid->model()->rowCount(), Song().NumTracks);
    // The external port is left: the bass plays through the internal synthesizer.
    EXPECT_EQ(Track(3).MidiOutPort, 0);

    // The track page holds while the mode is on.
    form.PageControl1->setCurrentIndex(0);
    EXPECT_EQ(form.PageControl1->currentIndex(), 3);

    // Notes at the input port sound on their channels' tracks.
    for (uint8_t status : {0x92, 0x91}) {
        ASSERT_TRUE(ports->Send(0, status, 60, 100, 0));
        const int chnl = status & 15;
        EXPECT_TRUE(WaitFor([&] { return ws->Live->ChannelPreset(chnl) != nullptr; })) << chnl;
    }
    EXPECT_TRUE(WaitFor([&] { return ws->Live->IsNotePlaying(60); }));
    ports->Send(0, 0x82, 60, 0, 10);
    ports->Send(0, 0x81, 60, 0, 10);

    // Off: the engine goes, the song's tracks and entries come back.
    Click();
    EXPECT_EQ(ws->Live, nullptr);
    EXPECT_FALSE(ports->IsOpen(0));
    EXPECT_FALSE(input.On());
    EXPECT_EQ(input.btnRecord->text(), "Turn Midi\nInput ON");
    EXPECT_FALSE(form.findChild<QPushButton*>("btnAllNotesOff")->isEnabled());
    EXPECT_EQ(Song().NumTracks, songTracks);
    EXPECT_EQ(Song().NumMidiTracks, songTracks);
    EXPECT_EQ(form.TrackInfoGrid->model()->rowCount(), songTracks);
    EXPECT_EQ(form.Doc.MidiFileName, song);
    const TProgsRec& back = Track(2).Progs.at(0);
    EXPECT_EQ(back.Sf2Orig, piano.Sf2Orig);
    EXPECT_EQ(back.DefPreset, piano.DefPreset);
    EXPECT_EQ(back.DefBank, piano.DefBank);
    EXPECT_EQ(back.PPreset, piano.PPreset);
    form.PageControl1->setCurrentIndex(0);
    EXPECT_EQ(form.PageControl1->currentIndex(), 0);
}

// One port plays channels 0..15, two different ports 0..31; the drum channels of both ports
// start on bank 128.
TEST_F(LiveInputMode, PortsDecideTheChannelsAndDrumChannelsStartOnBank128) {
    const std::string noDrums =
        CsvMidi("0, 0, Header, 1, 2, 480\n1, 0, Start_track\n1, 0, Tempo, 500000\n"
                "1, 0, End_track\n2, 0, Start_track\n2, 0, Program_c, 0, 0\n"
                "2, 0, Note_on_c, 0, 60, 100\n2, 960, Note_off_c, 0, 60, 0\n2, 960, End_track\n"
                "0, 0, End_of_file\n",
                TempPath("piano.mid"));
    struct Case {
        std::string port0, port1;
        int channels;
    };
    for (const Case& c :
         {Case{"Keys A", "", 16}, Case{"Keys A", "Keys A", 16}, Case{"Keys B", "Keys A", 32}}) {
        SCOPED_TRACE(c.port0 + "|" + c.port1);
        Start(c.port0, c.port1, noDrums);
        Click();
        ASSERT_TRUE(WaitFor([&] { return LiveInputRuns(); }));
        EXPECT_EQ(Input().Channels(), c.channels);
        ASSERT_EQ(Song().NumTracks, songTracks + c.channels - 1);
        for (int t = songTracks + 1; t <= Song().NumTracks; ++t) {
            const int chnl = Track(t).MidiChnl;
            EXPECT_EQ(Track(t).DefBank, chnl == 9 || chnl == 25 ? 128 : 0) << chnl;
            if (chnl == 9) {
                ASSERT_NE(Track(t).Progs.at(0).PPreset, nullptr);
                EXPECT_EQ(Track(t).Progs.at(0).PPreset->Bank, 128);
            }
        }
        EXPECT_EQ(ports->IsOpen(0) && ports->IsOpen(1), c.channels == 32);
        Click();
        EXPECT_EQ(Song().NumTracks, songTracks);
        Close();
        NewWorkspace();
    }
}

// What was played live on a channel is its sound the next time; the song keeps its own.
TEST_F(LiveInputMode, SwitchingOnAgainGivesTheSoundsLastPlayedLive) {
    Start();
    const uint8_t pianoProgram = Track(2).Progs.at(0).DefPreset;
    Click();
    ASSERT_TRUE(WaitFor([&] { return LiveInputRuns(); }));
    // Program changes on the piano's channel and on a temporary track's channel.
    for (auto [chnl, program] : {std::pair{0, 24}, std::pair{2, 40}}) {
        ASSERT_TRUE(ports->Send(0, uint8_t(0xC0 | chnl), uint8_t(program), 0, 0));
        ASSERT_TRUE(WaitFor([&, chnl = chnl, program = program] {
            const RPresetData* p = ws->Live->ChannelPreset(chnl);
            return p && p->Preset == program;
        }));
    }
    Click();
    ASSERT_EQ(ws->Live, nullptr);
    EXPECT_EQ(Track(2).Progs.at(0).DefPreset, pianoProgram);
    EXPECT_EQ(Input().Tracks().LiveProg(0).DefPreset, 24);
    EXPECT_EQ(Input().Tracks().LiveProg(2).DefPreset, 40);

    Click();
    ASSERT_TRUE(WaitFor([&] { return LiveInputRuns(); }));
    const TProgsRec& piano = Track(2).Progs.at(0);
    EXPECT_EQ(piano.DefPreset, 24);
    ASSERT_NE(piano.PPreset, nullptr);
    EXPECT_EQ(piano.PPreset->Preset, 24);
    const TrackInfoRec& temp = Track(songTracks + 1);
    EXPECT_EQ(temp.MidiChnl, 2);
    ASSERT_NE(temp.Progs.at(0).PPreset, nullptr);
    EXPECT_EQ(temp.Progs.at(0).PPreset->Preset, 40);
    Click();
    EXPECT_EQ(Track(2).Progs.at(0).DefPreset, pianoProgram);
}

// The low-latency question: Cancel leaves the mode off, No asks again next time, Ignore keeps
// it away for the rest of the run.
TEST_F(LiveInputMode, LowLatencyQuestionCancelNoAndIgnore) {
    Start();
    OfferLowLatency();
    struct Step {
        int answer; // mrNone: no question expected
        bool on;
    };
    const Step steps[] = {{mrCancel, false}, {mrNo, true}, {mrIgnore, true}, {mrNone, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.answer);
        const size_t before = ui.shown.size();
        if (s.answer != mrNone) ui.Answer({s.answer});
        Click();
        if (s.answer == mrNone) {
            EXPECT_EQ(ui.shown.size(), before);
        } else {
            ASSERT_EQ(ui.shown.size(), before + 1);
            EXPECT_EQ(ui.shown.back().text, kAsioQuestionText);
            EXPECT_EQ(ui.shown.back().buttons, unsigned(mbYes | mbNo | mbCancel | mbIgnore));
        }
        EXPECT_EQ(Input().On(), s.on);
        EXPECT_EQ(Song().NumTracks, s.on ? songTracks + 13 : songTracks);
        if (!s.on) continue;
        ASSERT_TRUE(WaitFor([&] { return LiveInputRuns(); }));
        Click();
        EXPECT_FALSE(Input().On());
    }
}

// Without an input port the setup dialog opens on its first page, and nothing follows.
TEST_F(LiveInputMode, NoInputPortShowsTheSetupAndLeavesTheModeOff) {
    Start("", "");
    bool shown = false;
    int page = -1;
    QTimer::singleShot(0, setup, [&] {
        shown = setup->isVisible();
        page = setup->PageControl1->currentIndex();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(setup, &escape);
    });
    Click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(page, 0);
    EXPECT_FALSE(Input().On());
    EXPECT_EQ(ws->Live, nullptr);
    EXPECT_EQ(Song().NumTracks, songTracks);
    EXPECT_FALSE(ports->IsOpen(0));
}

// The end of the live engine's playing switches the mode off. A play request keeps the input
// while no song is named (it asks for one); with an arrangement made for the input it ends the
// input before the song render starts.
TEST_F(LiveInputMode, EngineEndAndPlayRequests) {
    TMainForm& form = Start();
    Click();
    ASSERT_TRUE(WaitFor([&] { return LiveInputRuns(); }));
    ws->Live->Stop();
    ASSERT_TRUE(WaitFor([&] { return !Input().On() && ws->Live == nullptr; }));
    EXPECT_EQ(Song().NumTracks, songTracks);
    EXPECT_TRUE(Input().btnRecord->isEnabled());

    Click();
    ASSERT_TRUE(WaitFor([&] { return LiveInputRuns(); }));
    ui.Answer({mrNo});
    EXPECT_FALSE(form.btnPlayToLine->isEnabled()); // no song is named while the input is on
    form.PlaytoSpeakers->trigger();
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown.back().text, "No midi file loaded! Do you want to load one now?");
    EXPECT_TRUE(Input().On());
    EXPECT_TRUE(LiveInputRuns());
    EXPECT_EQ(FakeRender::created, 0);
    Click();
    ASSERT_EQ(ws->Live, nullptr);

    form.Doc.LiveInputArrangement = true; // the arrangement brings its own tracks
    Click();
    ASSERT_TRUE(WaitFor([&] { return LiveInputRuns(); }));
    EXPECT_EQ(Song().NumTracks, songTracks);
    form.PlaytoSpeakers->trigger();
    EXPECT_FALSE(Input().On());
    EXPECT_EQ(ws->Live, nullptr);
    EXPECT_FALSE(ports->IsOpen(0));
    ASSERT_EQ(FakeRender::created, 1);
    FakeRender::current.load()->End();
    ASSERT_TRUE(WaitFor([&] { return !form.RenderRunning(); }));
}

// A recording made while the mode was on is handed to the recorded-events window.
TEST_F(LiveInputMode, RecordingGoesToTheRecordedEventsWindow) {
    Start();
    engine::LiveRecording::Lists taken;
    int handOvers = 0;
    Input().hooks.UseRecording = [&](engine::LiveRecording::Lists& lists) {
        taken = lists;
        ++handOvers;
    };
    ws->Program.LiveRecordingUsed = true;
    Click();
    ASSERT_TRUE(WaitFor([&] { return LiveInputRuns(); }));
    ASSERT_TRUE(ports->Send(0, 0x93, 64, 90, 100));
    ASSERT_TRUE(ports->Send(0, 0x83, 64, 0, 600));
    Click();
    EXPECT_EQ(handOvers, 1);
    ASSERT_EQ(taken[3].size(), 2u);
    EXPECT_EQ(taken[3][0].Note, 64);
    EXPECT_EQ(taken[3][1].xClockTime, 600u);
    EXPECT_EQ(Song().NumTracks, 16);
}

// A picture of the grid with the temporary input tracks, for people to look at; written only
// when asked for.
TEST_F(LiveInputMode, ScreenshotOfTheTemporaryInputTracks) {
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the pictures";
    Start();
    main->resize(1280, 1000);
    Click();
    ASSERT_TRUE(WaitFor([&] { return LiveInputRuns(); }));
    main->TrackInfoGrid->SelectCell(Track(songTracks + 1).GridRow, Qt::NoModifier);
    main->TrackInfoGrid->scrollToBottom();
    for (int i = 0; i < 20; ++i)
        Pump();
    EXPECT_TRUE(main->grab().save(QString(folder) + "/live-midi-input-tracks.png"));
}

// The recording in the program: "Recorded MIDI events" lists each recorded channel; only the
// checked channel 0 is mixed into track 1, and the saved file holds its notes at the ticks of
// one tempo.
TEST_F(LiveInputMode, RecordedEventsWindowTakesTheCheckedChannelsIntoTheSavedSong) {
    if (std::system("command -v midicsv >/dev/null 2>&1") != 0) GTEST_SKIP() << "no midicsv";
    Start();
    std::vector<std::string> lines;
    TrackDialogWindowsOf(*main).RunModal = [&](QDialog& dialog) {
        dialog.show();
        auto* list = dialog.findChild<QListWidget*>("CheckListBox1");
        for (int i = 0; list && i < list->count(); ++i)
            lines.push_back(list->item(i)->text().toStdString());
        if (list && list->count() == 2) list->item(1)->setCheckState(Qt::Unchecked);
        auto* mix = dialog.findChild<QRadioButton*>("rbMix");
        QTest::mouseClick(mix, Qt::LeftButton, {}, QPoint(8, mix->height() / 2));
        QTest::mouseClick(dialog.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        return dialog.result();
    };
    ws->Program.LiveRecordingUsed = true;
    Click();
    ASSERT_TRUE(WaitFor([&] { return LiveInputRuns(); }));
    const uint32_t sent[][4] = {{0x99, 36, 101, 500}, {0x89, 36, 0, 600},   {0x90, 70, 90, 1000},
                                {0x80, 70, 0, 1500},  {0x90, 72, 80, 2000}, {0x80, 72, 0, 2250}};
    for (const auto& m : sent)
        ASSERT_TRUE(ports->Send(0, uint8_t(m[0]), uint8_t(m[1]), uint8_t(m[2]), m[3]));
    Click();
    EXPECT_EQ(lines, (std::vector<std::string>{" 0: 4", " 9: 2"}));
    EXPECT_FALSE(ws->Program.LiveRecordingUsed);

    const std::string saved = TempPath("recorded.mid");
    Hooks().Document.SaveMidiDialog = [&](const std::string&, bool, int, bool) {
        return std::optional<SaveMidiChoice>(SaveMidiChoice{saved, 1});
    };
    main->findChild<QAction*>("SaveMIDIfileAs1")->trigger();
    ASSERT_TRUE(FileExists(saved));
    std::vector<std::string> recorded;
    for (const std::string& line : RunMidicsv(saved))
        if (line.find(", 0, 70,") != std::string::npos ||
            line.find(", 0, 72,") != std::string::npos ||
            line.find("Note_on_c, 9, 36, 101") != std::string::npos)
            recorded.push_back(line.substr(line.find(',') + 2));
    // 1000 ms at 500000 microseconds a quarter and 480 ticks a quarter: 960 ticks; the drum
    // channel was not taken.
    EXPECT_EQ(recorded, (std::vector<std::string>{
                            "0, Note_on_c, 0, 70, 90", "480, Note_off_c, 0, 70, 0",
                            "960, Note_on_c, 0, 72, 80", "1200, Note_off_c, 0, 72, 0"}));
}

#ifdef TONVALE_RTMIDI
// A keyboard as another client of a JACK server: the system's input list names it, the mode
// opens it through RtMidi and its notes sound.
TEST_F(LiveInputMode, KeyboardOfAJackClientPlaysThroughTheSystemInput) {
    JackServer server;
    if (!WaitFor([&] { return !server.Running() || JackServerRunning(); }) || !server.Running())
        GTEST_SKIP() << "no JACK server: jackd missing or it did not start";
    RtMidiOut keyboard(RtMidi::UNIX_JACK, "tvt keyboard");
    keyboard.openVirtualPort("keys");
    engine::LiveEngineHooks().OpenMidiIn = {}; // the system's ports
    StartProgram({song});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks >= 2; }));
    songTracks = Song().NumTracks;
    std::string name;
    ASSERT_TRUE(WaitFor([&] {
        for (const std::string& n : SystemMidiInNames())
            if (n.find("tvt keyboard") != std::string::npos) name = n;
        return !name.empty();
    }));
    main->Windows.Get<TSetupForm1>()->ListPorts();
    ws->Options.MidiInputPortName0 = name;
    Input().AsioHintDone = true; // the server's driver is offered; the question is not the point
    Click();
    ASSERT_TRUE(WaitFor([&] { return LiveInputRuns(); }));
    EXPECT_TRUE(ws->Live->MidiInOpen(0));
    EXPECT_EQ(Song().NumTracks, songTracks + 13);
    const std::vector<unsigned char> noteOn = {0x92, 60, 100}, noteOff = {0x82, 60, 0};
    keyboard.sendMessage(&noteOn);
    EXPECT_TRUE(WaitFor(
        [&] { return ws->Live->ChannelPreset(2) != nullptr && ws->Live->IsNotePlaying(60); }));
    keyboard.sendMessage(&noteOff);
    Click();
    EXPECT_EQ(ws->Live, nullptr);
    EXPECT_EQ(Song().NumTracks, songTracks);
}
#endif

} // namespace
} // namespace tv::test
