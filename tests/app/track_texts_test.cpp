// The track list's texts straight from track records, and the window registry's order.
#include "app_fixture.h"

#include "app/window_registry.h"
#include "core/core_options.h"
#include "core/song.h"
#include "engine/ui/scale_tune_key_map_form.h"
#include "engine/ui/scale_tuning_form.h"
#include "player/track_texts.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <stdexcept>

namespace tv {
namespace {

class TrackTexts : public testing::Test {
protected:
    void SetUp() override {
        for (int t = 1; t <= 4; ++t)
            DefaultTrack(t);
        Song().NumTracks = Song().NumMidiTracks = 3;
        Options().MidiChannelBase = 0;
    }
    void TearDown() override {
        Options().MidiChannelBase = 0;
        Song().NumTracks = Song().NumMidiTracks = 0;
    }
    // A track with one note on the channel and one program entry bank:preset.
    TrackInfoRec& Playing(int t, int channel, int bank, int preset) {
        TrackInfoRec& ti = Song().TrackInfo[size_t(t)];
        ti.MidiChnl = static_cast<int8_t>(channel);
        TrackDataRec note;
        note.Ctrl = kNoteOn;
        ti.Data.assign(1, note);
        ti.NumNotes = 1;
        TProgsRec p;
        p.DefBank = p.ArrBank = static_cast<uint8_t>(bank);
        p.DefPreset = p.ArrPreset = static_cast<uint8_t>(preset);
        ti.Progs.assign(1, p);
        ti.DefBank = static_cast<uint8_t>(bank);
        ti.DefPreset = static_cast<uint8_t>(preset);
        ti.HasProgChange = true;
        return ti;
    }
};

TEST_F(TrackTexts, ColumnsOfPlayingAndSilentTracks) {
    Playing(1, 0, 0, 0).TrName = "Piano";
    Playing(2, 9, 128, 0).HasProgChange = false;
    Song().TrackInfo[3].TrName = "Meta";
    struct Case {
        int track, column;
        std::string text;
    };
    const Case cases[] = {
        {1, colTrack, "001"},
        {1, colName, "Piano"},
        {1, colChannel, "0"},
        {1, colProgram, "000=Acoustic Grand"},
        {1, colSoundFile, ""}, // no bank behind the program
        {1, colPreset, "Acoustic Grand"},
        {2, colChannel, "9"},
        {2, colProgram, "(000=Standard 1)"},
        {3, colChannel, ""},
        {3, colProgram, "N/A"},
        {3, colSoundFile, "N/A"},
        {3, colPreset, "N/A"},
        {4, colName, ""}, // beyond NumTracks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.track) + "/" + std::to_string(c.column));
        EXPECT_EQ(TrackCellText(c.track, c.column), c.text);
    }
}

TEST_F(TrackTexts, OneBasedNumbersAndMidiOutPorts) {
    Options().MidiChannelBase = 1;
    Playing(1, 9, 128, 0);
    TrackInfoRec& out = Playing(2, 3, 0, 40);
    out.MidiOutPort = 1003;
    EXPECT_EQ(TrackCellText(1, colChannel), "10");
    EXPECT_EQ(TrackCellText(1, colProgram), "001=Standard 1");
    EXPECT_EQ(TrackCellText(2, colSoundFile), "COM 3");
    EXPECT_EQ(GetCurrPresetName(2), "041=Violin");
}

TEST_F(TrackTexts, MixerEffectAndPitchColumnsAndSoundSources) {
    Playing(1, 0, 0, 0);
    TrackInfoRec& layered = Playing(2, 3, 8, 40);
    layered.DefVol = 90;
    layered.DefPan = -20;
    layered.PanSpreadType = 1;
    layered.PerfectPitch = 1;
    TrackInfoRec& vsti = Playing(3, 4, 0, 0);
    vsti.VSTInstrument = reinterpret_cast<TVSTPlugin*>(&vsti); // only tested for presence
    vsti.VSTIInstance = 2;
    vsti.Play = false;
    std::array<int32_t, 64> buses{};
    buses[3] = 3;
    TrackTextSources sources;
    sources.VstBuses = &buses;
    sources.VstiName = [](int) { return std::string("Organ"); };
    sources.VstiProgramName = [](int) -> std::string { throw std::runtime_error("gone"); };
    struct Case {
        int track, column;
        std::string text;
    };
    const Case cases[] = {
        {1, colColor, ""},
        {1, colBank, "0"},
        {1, colVolume, "127"},
        {1, colPan, "0"},
        {1, colVstBus, "XMain"},
        {1, colPitch, "STD"},
        {2, colBank, "8"},
        {2, colVolume, "90"},
        {2, colPan, "-20\\"},
        {2, colVstBus, "XM+Bus3"},
        {2, colPitch, "PPS"},
        {3, colColor, "Mute"},
        {3, colSoundFile, "[VSTi] Organ(2)"},
        {3, colPreset, "[VSTi]"}, // the program-name query failed
        {3, colPitch, "N/A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.track) + "/" + std::to_string(c.column));
        EXPECT_EQ(TrackCellText(c.track, c.column, sources), c.text);
    }
    vsti.Active = false;
    EXPECT_EQ(TrackCellText(3, colColor), "N/A");
    EXPECT_EQ(TrackCellText(3, colSoundFile), "[VSTi] [VSTi](2)"); // no registry: the default
    layered.PanSpreadType = 2;
    EXPECT_EQ(TrackCellText(2, colPan), "-20/");
    AudioTrackRec audio;
    layered.AudioData = &audio;
    EXPECT_EQ(TrackCellText(2, colBank), "-");
    layered.AudioData = nullptr;
    layered.MidiChnl = -1; // no channel: nothing to play
    EXPECT_EQ(TrackCellText(2, colProgram), "N/A");
    EXPECT_EQ(TrackCellText(2, colSoundFile), "N/A");
    EXPECT_EQ(TrackCellText(2, colVstBus), "XMain");
    vsti.VSTInstrument = nullptr;
}

TEST_F(TrackTexts, PresetNameFollowsTheCurrentProgramAndRepairsItsIndex) {
    TrackInfoRec& ti = Playing(1, 0, 0, 0);
    TProgsRec second = ti.Progs[0];
    second.ArrPreset = second.DefPreset = 24;
    ti.Progs.push_back(second);
    ti.currProg = 1;
    EXPECT_EQ(GetCurrPresetName(1), "Nylon String Guitar");
    EXPECT_EQ(ti.DefPreset, 24);
    ti.currProg = 7; // out of range: back to the first program
    EXPECT_EQ(GetCurrPresetName(1), "Acoustic Grand");
    EXPECT_EQ(ti.currProg, 0);
    EXPECT_EQ(ti.numProgs, 2);
}

TEST_F(TrackTexts, RowsGoToMidiTracksThenTheirLayersThenAudioTracks) {
    Song().NumTracks = 5;
    Song().NumMidiTracks = 3;
    for (int t = 1; t <= 3; ++t)
        Song().TrackInfo[size_t(t)].OrigTrack = static_cast<uint16_t>(t);
    AudioTrackRec audio;
    Song().TrackInfo[4].AudioData = &audio;
    Song().TrackInfo[5].ParentTrack = 1; // a layer of track 1
    EXPECT_EQ(AssignGridRows(), 5);
    const int16_t expected[] = {0, 1, 3, 4, 5, 2};
    for (int t = 1; t <= 5; ++t)
        EXPECT_EQ(Song().TrackInfo[size_t(t)].GridRow, expected[t]) << t;
    EXPECT_EQ(TrackCellText(5, colTrack), "001L");
    Song().TrackInfo[4].AudioData = nullptr;
}

class WindowRegistry : public test::AppTest {};

// Stand-ins for three windows of the design.
struct EventsWindow : QWidget {};
struct AboutWindow : QWidget {};
struct BaudRatesWindow : QWidget {};
struct SynthWindow : QWidget {};

TEST_F(WindowRegistry, CreatesRegisteredWindowsInTheDesignOrderAndReachesThemByType) {
    std::vector<std::string> made;
    auto factory = [&made]<typename W>(const std::string& name, W*) {
        return LongLivedWindows::Factory<W>([&made, name](Workspace&, TMainForm&) {
            made.push_back(name);
            return new W; // freed below, as a parent would
        });
    };
    main = std::make_unique<TMainForm>(*ws);
    LongLivedWindows& windows = main->Windows;
    windows.Register<EventsWindow>("TEventsForm", factory("TEventsForm", (EventsWindow*)nullptr));
    windows.Register<AboutWindow>("TAboutForm", factory("TAboutForm", (AboutWindow*)nullptr));
    windows.Register<BaudRatesWindow>("TSetBaudRatesForm",
                                      factory("TSetBaudRatesForm", (BaudRatesWindow*)nullptr));
    // The three above, and the windows the main window registers itself: the equalizer, the
    // Synth Rack, the two tuning windows, the reverb dialog, the player piano, the level meters,
    // the options dialog, the plug-in host, the instrument chooser, the play controls, Track
    // Edit, the pan-spread dialog, and the bank windows: the Layers and Splits pages, the
    // dimension grid, the use-dimensions dialog and the preset chooser; the sound-file manager,
    // the override editor, the song options, the script editor, the advanced play list, the play
    // list page and the release-note window; the piano roll, the on-screen keyboard, the karaoke
    // lyrics, the track-order, concatenation and assign-file dialogs, the multi-track copy
    // window, the key hint, the roll's note editor page, controller lane and paste dialog, the
    // two program pickers, the roll's quantize dialog and "Delete notes" question, its chord
    // panel, and its marker dialog and markers help.
    EXPECT_EQ(windows.CreateAll(*ws, *main), 46);
    EXPECT_EQ(made, (std::vector<std::string>{"TAboutForm", "TEventsForm", "TSetBaudRatesForm"}));
    EXPECT_NE(windows.Get<engine::TScaleTuningForm>(), nullptr);
    EXPECT_NE(windows.Get<engine::TScaleTuneKeyMapForm>(), nullptr);
    EventsWindow* events = windows.Get<EventsWindow>();
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(windows.Get<SynthWindow>(), nullptr); // never registered
    EXPECT_EQ(windows.CreateAll(*ws, *main), 0);    // each is created once
    delete events;
    EXPECT_EQ(windows.Get<EventsWindow>(), nullptr); // a closed window is null
    delete windows.Get<AboutWindow>();
    delete windows.Get<BaudRatesWindow>();
}

} // namespace
} // namespace tv
