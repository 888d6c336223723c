// The send-out thread on a hand-made event list and a loopback port, in real time: a seek
// forward catches up, and a loop plays again at the loop's tempo.
#include "engine/midi_out/external_ports.h"
#include "engine/midi_out/send_out_thread.h"
#include "engine/render/merged_list.h"
#include "render_song_fixture.h"
#include "tests/support/jack_server.h"

#include <gtest/gtest.h>

#include <deque>

namespace tv::engine {
namespace {

using Bytes = std::vector<uint8_t>;
using Ms = std::chrono::duration<double, std::milli>;

class SendOutThreadTest : public testing::Test {
protected:
    test::RenderSong song;
    std::shared_ptr<MidiCapture> capture = std::make_shared<MidiCapture>();
    RenderSettings settings;
    TExternalPorts ports{settings, ExternalPortOptions{LoopbackMidiOuts(capture, 1), {}}};
    std::deque<TrackDataRec> records;
    std::vector<TrackDataRec*> events;

    void SetUp() override {
        song.Track(1, 0).MidiOutPort = 1;
        ASSERT_EQ(ports.OpenTrackPort(1), TExternalPorts::OpenResult::Ok);
    }
    TrackDataRec& Add(int32_t when, uint8_t status, uint8_t note, uint8_t vel) {
        TrackDataRec& e = records.emplace_back();
        e.When = when;
        e.Ctrl = status;
        e.Note = note;
        e.Vel = vel;
        e.Trck = 1;
        e.Chnl = status == kMeta || status == kBeat || status == kEndMark ? -1 : 0;
        events.push_back(&e);
        return e;
    }
    void Note(int32_t when, uint8_t key, int32_t length) {
        Add(when, kNoteOn, key, 100);
        Add(when + length, kNoteOff, key, 0);
    }
    void Sort() {
        std::stable_sort(
            events.begin(), events.end(),
            [](const TrackDataRec* a, const TrackDataRec* b) { return a->When < b->When; });
    }
    SendOutSong Song0() {
        SendOutSong s;
        s.Events = events;
        s.PPQN = 480;
        s.Tempo = 500000; // 480 ticks = 500 ms
        return s;
    }
    std::vector<MidiCapture::Message> NoteOns() {
        std::vector<MidiCapture::Message> on;
        for (const auto& m : capture->Messages())
            if ((m.Bytes[0] & 0xF0) == 0x90) on.push_back(m);
        return on;
    }
};

// Notes off, then the controllers and programs of the skipped range at once (bank select with
// value 0), then the notes from the target on, timed from there.
TEST_F(SendOutThreadTest, SeekForwardCatchesUp) {
    Note(0, 60, 100);
    Add(480, kProgramChange, 5, 0);
    Add(960, kController, 10, 30);
    Add(960, kController, 0, 3);
    Add(1200, kBeat, 0, 0);
    Note(1920, 62, 96);
    Add(2100, kEndMark, 0, 0);
    Sort();
    TSendOutThread thread(Song0(), ports);
    ASSERT_TRUE(
        test::WaitFor([&] { return !capture->Messages().empty(); }, std::chrono::seconds(2)));
    const auto seekAt = std::chrono::steady_clock::now();
    thread.Go_to(1920);
    ASSERT_TRUE(test::WaitFor([&] { return thread.Ended(); }, std::chrono::seconds(3)));
    const auto m = capture->Messages();
    std::vector<Bytes> bytes;
    for (const auto& x : m)
        bytes.push_back(x.Bytes);
    EXPECT_EQ(bytes, (std::vector<Bytes>{{0x90, 60, 100},
                                         {0xB0, 0x7B, 0},
                                         {0xC0, 5},
                                         {0xB0, 10, 30},
                                         {0xB0, 0, 0},
                                         {0x90, 62, 100},
                                         {0x80, 62, 0}}));
    ASSERT_EQ(m.size(), 7u);
    EXPECT_LT(Ms(m[5].At - seekAt).count(), 30);
    EXPECT_NEAR(Ms(m[6].At - m[5].At).count(), 100, 20); // 96 ticks
}

// A loop restarts at the loop start with the tempo in force there, after resetting the port;
// the pass after the last loop stops sending notes at the stop mark.
TEST_F(SendOutThreadTest, LoopRestartsWithTheLoopTempo) {
    for (int32_t when : {0, 240, 480, 720, 1080})
        Note(when, uint8_t(60 + when / 240), 60);
    Add(480, kMeta, 0x51, 0).Tempo = 250000; // twice as fast from here
    Add(1200, kEndMark, 0, 0);
    Sort();
    SendOutSong s = Song0();
    s.Looping = true;
    s.PlayRangeStop = 960;
    s.NumLoops = 1;
    TSendOutThread thread(std::move(s), ports);
    ASSERT_TRUE(test::WaitFor([&] { return thread.Ended(); }, std::chrono::seconds(5)));
    const auto on = NoteOns();
    ASSERT_EQ(on.size(), 8u); // two passes of four; the note after the stop mark is not sent
    const std::vector<double> gaps = {250, 250, 125, 125, 250, 250, 125};
    for (size_t i = 0; i + 1 < on.size(); ++i)
        EXPECT_NEAR(Ms(on[i + 1].At - on[i].At).count(), gaps[i], 25) << i;
    const auto all = capture->Messages();
    const auto reset = std::find_if(all.begin(), all.end(), [](const MidiCapture::Message& m) {
        return m.Bytes == Bytes{0xB0, 0x78, 0};
    });
    ASSERT_NE(reset, all.end());
    EXPECT_LT(reset->At, on[4].At);
}

TEST_F(SendOutThreadTest, PauseHoldsTheWalkAndItsClock) {
    Note(0, 60, 10);
    Note(240, 61, 10);
    Add(300, kEndMark, 0, 0);
    Sort();
    TSendOutThread thread(Song0(), ports);
    ASSERT_TRUE(test::WaitFor([&] { return NoteOns().size() == 1; }, std::chrono::seconds(2)));
    thread.Pause(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(NoteOns().size(), 1u);
    thread.Pause(false);
    ASSERT_TRUE(test::WaitFor([&] { return thread.Ended(); }, std::chrono::seconds(2)));
    const auto on = NoteOns();
    ASSERT_EQ(on.size(), 2u);
    EXPECT_NEAR(Ms(on[1].At - on[0].At).count(), 650, 40); // 250 ms of song and the pause
}

} // namespace
} // namespace tv::engine
