// A whole test-mode render: start, the merged list walked in pieces up to each event, the
// statistics at the end, DonePlaying, and the song left as it was.
#include "core/song.h"
#include "song_render_fixture.h"

namespace tv::engine {
namespace {

using engine::RunState;
using test::SongRenderTest;

// 120 BPM at PPQN 480: one beat is 22050 frames.
constexpr int kBeatFrames = 22050;

TEST_F(SongRenderTest, RendersToTheEndAndHandsOver) {
    TrackInfoRec& t1 = SoundTrack(1, 0);
    t1.Progs.resize(2);
    t1.Progs[1] = t1.Progs[0];
    t1.Progs[1].DefPreset = 5;
    SoundTrack(2, 1);
    song.Note(1, 0, 60, 960);
    song.Note(2, 480, 64, 240);
    song.Add(1, 480, kProgramChange, 5, 0).Pointr = 1;
    song.Controller(2, 480, 7, 90);
    const TrackEvents before1 = Song().TrackInfo[1].Data;
    ASSERT_TRUE(Render());

    EXPECT_EQ(host.DoneCount(), 1);
    EXPECT_FALSE(RunState().RenderActive);
    EXPECT_EQ(Running(), nullptr);
    // Pedal at the beat after the last note end (1440), then one tail of 1920 ticks to the end
    // mark at 3360: every frame up to the end mark is rendered, in pieces inside the blocks.
    EXPECT_EQ(frames, int64_t(3360) * kBeatFrames / 480);
    EXPECT_EQ(blocks, int(frames / 2048));
    EXPECT_GT(nonZero, 0); // the notes sound
    for (const auto& [start, end] : pieces) {
        EXPECT_LT(start, end);
        EXPECT_LE(end, 2048);
    }
    // One beat message per beat of the list: 0 .. 3360 every 480 ticks.
    ASSERT_EQ(framesAtBeat.size(), 8u);
    for (size_t i = 1; i < 8; ++i)
        EXPECT_EQ(framesAtBeat[i] - framesAtBeat[i - 1], kBeatFrames) << i;

    const std::vector<std::string> status = host.Status(0);
    ASSERT_FALSE(status.empty());
    EXPECT_EQ(status.front(), "Preparing data for playback ...");
    EXPECT_NE(std::find(status.begin(), status.end(), "Playing... to test"), status.end());
    EXPECT_NE(std::find(status.begin(), status.end(), "Done"), status.end());
    EXPECT_TRUE(status.back().starts_with(" Synth CPU usage = ")) << status.back();
    ASSERT_FALSE(host.Status(1).empty());
    EXPECT_TRUE(host.Status(1).back().starts_with("Mean CPU = ")) << host.Status(1).back();
    EXPECT_TRUE(host.Errors().empty());

    // The song's programs and events are as before.
    EXPECT_EQ(Song().TrackInfo[1].currProg, 0);
    EXPECT_EQ(Song().TrackInfo[1].DefPreset, 0);
    const TrackEvents& after1 = Song().TrackInfo[1].Data;
    ASSERT_EQ(after1.size(), before1.size());
    for (size_t i = 0; i < after1.size(); ++i) {
        EXPECT_EQ(after1[i].When, before1[i].When);
        EXPECT_EQ(after1[i].E, nullptr);
        EXPECT_EQ(after1[i].NoteOffEvent, nullptr);
    }
}

TEST_F(SongRenderTest, TempoAndBarSizeComeBackAfterTheRender) {
    SoundTrack(1, 0);
    Song().MidiIO->BarSize = 3;
    song.Note(1, 0, 60, 480);
    song.Tempo(1, 240, 400000);
    ASSERT_TRUE(Render());
    EXPECT_EQ(Song().CurrentTempo, 500000);
    EXPECT_EQ(Song().MidiIO->BarSize, 3);
    // The tail is two seconds at the last tempo: the frames after the last beat message.
    EXPECT_GT(frames, 0);
}

TEST_F(SongRenderTest, SongWithoutEventsDoesNotStart) {
    SoundTrack(1, 0);
    EXPECT_FALSE(Render());
    EXPECT_EQ(host.DoneCount(), 1);
    const std::vector<std::string> status = host.Status(0);
    EXPECT_NE(std::find(status.begin(), status.end(), "Stopped"), status.end());
    EXPECT_EQ(std::find(status.begin(), status.end(), "Done"), status.end());
    EXPECT_EQ(frames, 0);
    EXPECT_FALSE(RunState().RenderActive);
}

TEST_F(SongRenderTest, BadPlayRangeIsAskedAboutOrMendedFromAPlayList) {
    const std::string question = "You have selected a bad combination of Start and Stop "
                                 "markers.\r\nDo you want to change the Stop marker to \"End\"?";
    struct Case {
        bool fromList;
        int answer;
        bool plays;
    };
    for (const Case& c :
         {Case{false, mrNo, false}, Case{false, mrYes, true}, Case{true, 0, true}}) {
        SCOPED_TRACE(c.answer);
        song.Reset();
        SoundTrack(1, 0);
        song.Note(1, 0, 60, 1920);
        Song().PlayRangeStart = 960;
        Song().PlayRangeStop = 480;
        const size_t asked = host.Questions().size();
        if (c.answer) host.Answers.push_back(c.answer);
        EXPECT_EQ(Render(c.fromList), c.plays);
        EXPECT_EQ(host.Questions().size(), asked + (c.fromList ? 0 : 1));
        if (!c.fromList) {
            EXPECT_EQ(host.Questions().back(), question);
        }
        if (c.plays) {
            EXPECT_EQ(Song().PlayRangeStop, 0);
        }
    }
}

// One sample per tick (PPQN 8820 at 200000 us per quarter): an event 100 frames before a block
// end and one 3000 frames later give the pieces 100, 2048 and 852; events on one tick give no
// piece between them.
TEST_F(SongRenderTest, PiecesEndExactlyAtTheEvents) {
    Song().MidiIO->PPQN = 8820;
    Song().CurrentTempo = 200000;
    SoundTrack(1, 0);
    SoundTrack(2, 1);
    song.Controller(1, 1948, 7, 100);
    song.Controller(1, 4948, 7, 90);
    song.Controller(2, 4948, 10, 20);
    song.Controller(2, 4948, 11, 20);
    ASSERT_TRUE(Render());
    ASSERT_GE(pieces.size(), 5u);
    const std::vector<std::pair<int, int>> want = {
        {0, 1948}, {1948, 2048}, {0, 2048}, {0, 852}, {852, 2048}};
    const std::vector<std::pair<int, int>> first(pieces.begin(), pieces.begin() + 5);
    EXPECT_EQ(first, want);
}

TEST_F(SongRenderTest, SpeedFactorDividesTheFramesBetweenEvents) {
    struct Case {
        float factor;
        int beatFrames;
    };
    for (const Case& c : {Case{2, kBeatFrames / 2}, Case{0, kBeatFrames}, Case{-1, kBeatFrames},
                          Case{1, kBeatFrames}}) {
        SCOPED_TRACE(c.factor);
        song.Reset();
        frames = 0;
        framesAtBeat.clear();
        engine::LiveValues().TempoFactor = c.factor;
        SoundTrack(1, 0);
        song.Note(1, 0, 60, 1920);
        ASSERT_TRUE(Render());
        ASSERT_GE(framesAtBeat.size(), 4u);
        EXPECT_EQ(framesAtBeat[2] - framesAtBeat[1], c.beatFrames);
    }
    engine::LiveValues().TempoFactor = 1;
}

TEST(ChannelPressureGain, IsAVolumeFactor) {
    const std::pair<int, float> cases[] = {{0, 1.1f}, {127, 1.26f}, {1, 0.51f}, {64, 0.88f}};
    for (const auto& [value, gain] : cases)
        EXPECT_FLOAT_EQ(engine::ChannelPressureGain(value), gain) << value;
}

// Two renders with one worker give the same blocks.
TEST_F(SongRenderTest, TestRendersAreDeterministic) {
    SoundTrack(1, 0);
    SoundTrack(2, 9);
    for (int i = 0; i < 16; ++i) {
        song.Note(1, i * 240, 48 + i, 200, 60 + i * 4);
        song.Note(2, i * 120, 36 + i % 4, 100);
    }
    song.Add(1, 700, kPitchBend, 0, 0).Tempo = 4000;
    song.Add(1, 800, kChannelPressure, 90, 0);
    song.Add(1, 900, kKeyPressure, 50, 100);
    ASSERT_TRUE(Render());
    const uint64_t first = checksum;
    EXPECT_GT(nonZero, 0);
    const int firstBlocks = blocks;
    checksum = 1469598103934665603ull;
    blocks = 0;
    ASSERT_TRUE(Render());
    EXPECT_EQ(checksum, first);
    EXPECT_EQ(blocks, firstBlocks);
    EXPECT_EQ(host.DoneCount(), 2);
}

// An exception out of the render loop ends the render in order: the error is shown, the
// render's state is released and DonePlaying runs.
TEST_F(SongRenderTest, ExceptionInTheLoopStopsTheRenderInOrder) {
    SoundTrack(1, 0);
    song.Note(1, 0, 60, 4800);
    OnEvent = [](const test::HostEvent& e) {
        if (e.What == test::HostEvent::Beat) throw std::runtime_error("boom");
    };
    ASSERT_TRUE(Render());
    EXPECT_EQ(host.DoneCount(), 1);
    ASSERT_EQ(host.Errors().size(), 1u);
    EXPECT_EQ(host.Errors()[0], "Render stopped: boom");
    EXPECT_FALSE(RunState().RenderActive);
    EXPECT_EQ(Song().TrackInfo[1].Data[0].E, nullptr);
}

} // namespace
} // namespace tv::engine
