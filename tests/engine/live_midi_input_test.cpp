// Live MIDI input: messages from loopback input ports become live notes, controllers, bank and
// program changes and recorded events; the ports' open and start failures; the end report that
// hands the end of the input over to the window.
#include "live_engine_fixture.h"

#include "core/core_hooks.h"
#include "platform/midi_in.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace tv::test {
namespace {

// Adds two loopback MIDI ports to the live engine fixture. A test sets up its tracks, starts the
// engine in LiveMidiInput mode, sends raw messages with ports->Send and calls Settle before it
// looks at the result, because messages are handled on the engine's side.
class LiveMidiInputTest : public LiveEngineTest {
protected:
    std::shared_ptr<LoopbackMidiIns> ports = std::make_shared<LoopbackMidiIns>();
    // Copied when the fixture is built, before a test can replace a hook, and put back in
    // TearDown.
    CoreHooks savedHooks = Hooks();

    void SetUp() override {
        LiveEngineTest::SetUp();
        host.Settings.MidiInputPort0 = 0;
        host.Settings.MidiInputPort1 = 1;
        engine::LiveEngineHooks().OpenMidiIn = ports->Factory();
    }
    void TearDown() override {
        Hooks() = savedHooks;
        // The base class also clears LiveEngineHooks and with it the port factory set in SetUp.
        LiveEngineTest::TearDown();
    }
    // A MIDI track on chnl that sounds preset p.
    void AddTrack(int t, int chnl, RPresetData* p) {
        // Tracks count from 1. The maximum keeps the count from shrinking when a lower track is
        // added after a higher one.
        Song().NumTracks = Song().NumMidiTracks = std::max(Song().NumTracks, t);
        TrackInfoRec& track = Song().TrackInfo[size_t(t)];
        track.MidiChnl = int8_t(chnl);
        track.Progs.resize(1);
        track.Progs[0].PPreset = p;
    }
    // Lets the engine take what was sent.
    void Settle(TRenderLive& live) {
        // Waits for at least three more blocks, so that one surely begins after the last message
        // was sent. The assertion leaves only this helper, not the calling test.
        const uint64_t at = live.BlocksRendered();
        ASSERT_TRUE(WaitFor([&] { return live.BlocksRendered() > at + 2; }));
    }
};

// The live channel is 16 times the port plus the channel in the status byte, so status 0x90 on
// port 1 reaches live channel 16 and track 1.
TEST_F(LiveMidiInputTest, NotesFromBothPortsPlayOnTheirLiveChannels) {
    AddTrack(1, 16, preset); // the second port's channel 1
    AddTrack(2, 0, nullptr); // the first port's channel 1 has no sound
    auto live = Started(PlayModes::LiveMidiInput);
    ASSERT_TRUE(live->MidiInOpen(0) && live->MidiInOpen(1));
    ASSERT_TRUE(ports->Send(1, 0x90, 60, 100, 10));
    ASSERT_TRUE(ports->Send(0, 0x90, 62, 100, 11));
    ASSERT_TRUE(WaitFor([&] { return live->IsNotePlaying(60); }));
    // Key 60 was sent first, so seeing it does not prove that key 62 has been handled. Without the
    // wait, the check below could pass too early.
    Settle(*live);
    EXPECT_FALSE(live->IsNotePlaying(62));
    // A note-on with velocity 0 releases the key; the release still sounds.
    ports->Send(1, 0x90, 60, 0, 20);
    ASSERT_TRUE(WaitFor([&] { return !live->IsNotePlaying(60); }));
    EXPECT_TRUE(live->IsNotePlaying(-1));
}

// DefBankCC picks the controller that selects banks: 0 stands for controller 0 and 1 for
// controller 32. On drum channels 128 is added to the value, so value 3 on channel 25 gives bank
// 131. A selection must also reach the track's DefBank and its first program entry.
TEST_F(LiveMidiInputTest, BankSelectFollowsTheBankControllerAndTheDrumChannels) {
    struct Case {
        int DefBankCC;
        int Port;
        uint8_t Status, Ctrl, Value;
        int Chnl;     // live channel
        int LiveBank; // afterwards
    };
    const Case cases[] = {
        {0, 0, 0xB9, 0, 0, 9, 128},  // channel 10 is a drum channel
        {0, 1, 0xB9, 0, 3, 25, 131}, // and channel 10 of the second port
        {0, 0, 0xB0, 0, 5, 0, 5},
        {0, 0, 0xB0, 32, 5, 0, 0}, // controller 32 is an ordinary controller
        {1, 0, 0xB0, 0, 5, 0, 0},  // ... and with the other selector controller 0 is
        {1, 0, 0xB0, 32, 7, 0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cc " << int(c.Ctrl) << " selector " << c.DefBankCC);
        // Set before the engine is created, and each case creates a new one.
        host.Settings.DefBankCC = c.DefBankCC;
        AddTrack(1, c.Chnl, preset);
        Song().TrackInfo[1].DefBank = 0;
        auto live = Started(PlayModes::LiveMidiInput);
        const int before = live->LiveBank(c.Chnl);
        ASSERT_TRUE(ports->Send(c.Port, c.Status, c.Ctrl, c.Value, 1));
        Settle(*live);
        // Tells the rows that select a bank from those that must change nothing. Controller 32
        // with value 5 under selector 0 expects bank 0, equal to the bank before, and its value is
        // not 0, so it is no selection. The first row sends value 0 and therefore counts as one
        // even if channel 9 was at 128 already.
        const bool selects = c.LiveBank != before || c.Value == 0;
        EXPECT_EQ(live->LiveBank(c.Chnl), selects ? c.LiveBank : before);
        EXPECT_EQ(Song().TrackInfo[1].DefBank, selects ? c.LiveBank : 0);
        EXPECT_EQ(Song().TrackInfo[1].Progs[0].ArrBank, selects ? c.LiveBank : 0);
        // The engine goes before the track is wiped, since it works with the track as long as it
        // runs.
        live.reset();
        Song().TrackInfo[1] = TrackInfoRec{};
    }
}

// Runs the same program change with and without the track's lock. The lock must prevent the lookup
// itself, not just the use of its result.
TEST_F(LiveMidiInputTest, ProgramChangeFindsThePresetUnlessTheTrackLocksIt) {
    ModelBank other;
    RSampleData& s = other.AddSample(4410, 100, 4000);
    RInstData& inst = other.AddInstrument();
    ModelBank::AddSplit(inst, &s);
    RPresetData* strings = &other.AddPreset(0, 48);
    ModelBank::AddLayer(*strings, &inst);
    std::vector<std::pair<int, int>> asked; // bank, program
    // Replaces the preset search with one that knows only program 48. It captures locals of this
    // test, which is fine because each engine is destroyed within its round of the loop and
    // TearDown restores the old hook.
    Hooks().Sounds.Find_Preset = [&](int, TSf2Riff*&, int program, int bank, bool, bool,
                                     RPresetData*& found, bool) {
        asked.push_back({bank, program});
        found = program == 48 ? strings : nullptr;
        return 0;
    };
    for (const bool locked : {false, true}) {
        AddTrack(1, 0, preset);
        Song().TrackInfo[1].LockPresetLive = locked;
        asked.clear();
        // The host is shared by both rounds, so only the growth of the count is compared.
        const int shownBefore = host.CountEvents(HostEvent::Program);
        auto live = Started(PlayModes::LiveMidiInput);
        ports->Send(0, 0xC0, 48, 0, 5);
        Settle(*live);
        EXPECT_EQ(live->ChannelPreset(0), locked ? preset : strings);
        const std::vector<std::pair<int, int>> lookups =
            locked ? std::vector<std::pair<int, int>>{} : std::vector<std::pair<int, int>>{{0, 48}};
        EXPECT_EQ(asked, lookups);
        // The main window is asked to show the track's preset.
        EXPECT_EQ(host.CountEvents(HostEvent::Program) - shownBefore, locked ? 0 : 1);
        live.reset();
        Song().TrackInfo[1] = TrackInfoRec{};
    }
}

// Send reports false when nobody has the port open, which shows from the sender's side that this
// mode leaves the ports alone.
TEST_F(LiveMidiInputTest, KeyboardModesOpenNoInput) {
    auto live = Started(PlayModes::PlayKeyboard);
    EXPECT_FALSE(live->MidiInOpen(0));
    EXPECT_FALSE(ports->Send(0, 0xC0, 48, 0, 5));
    EXPECT_FALSE(ports->IsOpen(0));
}

// Sends ten messages, three of which must leave no trace, and compares the recorded lists entry by
// entry. The lists are kept per MIDI channel, not per live channel, so both ports share them.
TEST_F(LiveMidiInputTest, RecordingListsHoldEveryHandledMessagePerChannel) {
    host.Settings.RecordMidi = true;
    AddTrack(1, 9, preset);
    auto live = Started(PlayModes::LiveMidiInput);
    struct Sent {
        int Port;
        uint8_t Status, Data1, Data2;
        uint32_t Ms;
    };
    const Sent sent[] = {
        {0, 0x92, 60, 100, 100}, {0, 0x92, 60, 0, 150}, {1, 0x82, 61, 64, 160},
        {0, 0xB9, 0, 2, 200},    {0, 0xC9, 5, 0, 210},  {0, 0xE2, 0x11, 0x40, 300},
        {0, 0xA2, 62, 70, 310},  {0, 0xD2, 90, 0, 320}, // channel pressure: ignored
        {0, 0xF8, 0, 0, 330},    {0, 0x40, 1, 2, 340},  // clock and a stray data byte
    };
    for (const Sent& m : sent)
        ASSERT_TRUE(ports->Send(m.Port, m.Status, m.Data1, m.Data2, m.Ms));
    Settle(*live);
    // Shared ownership lets the recording be read after the engine is destroyed.
    const std::shared_ptr<engine::LiveRecording> recording = live->RecordedChannelLists();
    live->Stop();
    live.reset(); // the lists outlive the engine
    const engine::LiveRecording::Lists lists = recording->Take();
    struct Want {
        uint8_t Ctrl, Note, Vel;
        uint32_t Ms;
    };
    // A note-on with velocity 0 is recorded as a note-off, 0x80. The note-off from port 1 had
    // velocity 64 and is stored with 0; it lands in the same list because its channel within the
    // port is also 2.
    const std::vector<Want> two = {{0x90, 60, 100, 100},
                                   {0x80, 60, 0, 150},
                                   {0x80, 61, 0, 160},
                                   {0xE0, 0x11, 0x40, 300},
                                   {0xA0, 62, 70, 310}};
    // Channel 10 is a drum channel, so bank 2 is recorded as 128 + 2 = 130. The program change
    // carries the current bank in Vel, although its second data byte was 0.
    const std::vector<Want> ten = {{0xB0, 0, 130, 200}, {0xC0, 5, 130, 210}};
    for (size_t ch = 0; ch < 16; ++ch) {
        const std::vector<Want>& want = ch == 2 ? two : ch == 9 ? ten : std::vector<Want>{};
        // Must stop the test on a mismatch, because the loop below indexes the list by the wanted
        // size.
        ASSERT_EQ(lists[ch].size(), want.size()) << ch;
        for (size_t i = 0; i < want.size(); ++i) {
            const engine::TMidiEvent& e = lists[ch][i];
            EXPECT_EQ(e.Chnl, ch);
            EXPECT_EQ(e.Ctrl, want[i].Ctrl) << ch << ":" << i;
            EXPECT_EQ(e.Note, want[i].Note) << ch << ":" << i;
            EXPECT_EQ(e.Vel, want[i].Vel) << ch << ":" << i;
            EXPECT_EQ(e.xClockTime, want[i].Ms) << ch << ":" << i;
        }
    }
    // Take hands the lists over and leaves empty ones behind, so a second call gets nothing.
    EXPECT_TRUE(recording->Take()[2].empty()); // taken over
}

// Failures have two grades. A port that cannot be opened ends the engine with a box before it
// plays; a port that opens but does not start is closed, and the engine plays on silently with the
// other port.
TEST_F(LiveMidiInputTest, PortFailuresShowTheirBoxOrLeaveTheEngineWithoutInput) {
    struct Case {
        const char* Name;
        std::function<void(LoopbackMidiIns&)> Arrange;
        bool Plays;
        std::string Error;
    };
    const Case cases[] = {
        {"busy", [](LoopbackMidiIns& p) { p.FailOpen(0, miAllocated); }, false,
         "midiInOpen error: device already allocated"},
        {"missing", [](LoopbackMidiIns& p) { p.FailOpen(0, miBadDevice); }, false,
         "midiInOpen failed. Port=0 Error=2"},
        {"start fails", [](LoopbackMidiIns& p) { p.FailStart(0, miError); }, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FakeEngineHost h;
        // The new host needs the fixture's settings, as they hold the two port numbers.
        h.Settings = host.Settings;
        FakeHostScope s(h);
        auto fresh = std::make_shared<LoopbackMidiIns>();
        c.Arrange(*fresh);
        engine::LiveEngineHooks().OpenMidiIn = fresh->Factory();
        auto live = TRenderLive::Create(PlayModes::LiveMidiInput);
        ASSERT_TRUE(live);
        // Only the last case gets this far. It needs an explicit Stop, whereas the failed engines
        // end by themselves and Wait returns without one.
        if (c.Plays) {
            ASSERT_TRUE(WaitFor([&] { return live->Playing(); }));
            EXPECT_FALSE(live->MidiInOpen(0));
            EXPECT_FALSE(fresh->IsOpen(0));
            EXPECT_TRUE(live->MidiInOpen(1));
            live->Stop();
        }
        live->Wait();
        EXPECT_EQ(h.Errors(),
                  c.Error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Error});
        // The engine's end and the playing's end, both once.
        ASSERT_EQ(h.CountEvents(HostEvent::End), 2);
        EXPECT_EQ(h.Events().back().A, int(c.Plays ? engine::PlayEndReason::Stopped
                                                   : engine::PlayEndReason::NotStarted));
        live.reset();
        EXPECT_FALSE(fresh->IsOpen(1)); // closed by the shutdown
    }
    // A port that throws while opening.
    FakeEngineHost h;
    h.Settings = host.Settings;
    FakeHostScope s(h);
    // The exception must reach the user as a box and still let the engine end, so that Wait
    // returns. The text is compared character by character.
    engine::LiveEngineHooks().OpenMidiIn = [](int, MidiInHandler) -> MidiInOpened {
        throw std::runtime_error("driver");
    };
    auto live = TRenderLive::Create(PlayModes::LiveMidiInput);
    live->Wait();
    EXPECT_EQ(h.Errors(),
              std::vector<std::string>{"There was i serious error when trying to open the input "
                                       "port #0\nYou may need to restart you computer to recover "
                                       "from it"});
}

TEST_F(LiveMidiInputTest, KeyPressureReachesTheKeyOnTheEngineThread) {
    AddTrack(1, 0, preset);
    auto live = Started(PlayModes::LiveMidiInput);
    ports->Send(0, 0xA0, 60, 64, 1);
    ports->Send(0, 0xD0, 60, 0, 2); // channel pressure changes nothing
    Settle(*live);
    live->Stop();
    live->Wait();
    // Safe to read here because the engine thread has ended.
    const engine::TKeyPressure& key = live->Workers().Context().Channels.CAftertouch[0][60];
    // The goal is the square of value / 127: (64 / 127)^2 is about 0.254. The channel pressure of
    // 60 sent afterwards must not replace it.
    EXPECT_FLOAT_EQ(key.Goal, 64.0f * 64 / 16129);
    EXPECT_FLOAT_EQ(key.Current, key.Goal); // no note sounds: it jumps
}

} // namespace
} // namespace tv::test
