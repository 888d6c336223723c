#include "player/fade_out_position.h"

#include "core/track_data.h"

#include <gtest/gtest.h>

#include <memory>

namespace tv {
namespace {

// Eight bars of 4/4 at 480 ticks per quarter and 120 BPM: a beat every half second, the last
// note ending at bar 9.
struct FadeSong : ::testing::Test {
    std::unique_ptr<SongGlobals> song = std::make_unique<SongGlobals>();
    BeatTimeTable table;
    void SetUp() override {
        TMidiIO& io = *(song->MidiIO = std::make_unique<TMidiIO>());
        io.PPQN = 480;
        song->NumMidiTracks = song->NumTracks = 1;
        song->CurrentTempo = 500000;
        TrackDataRec e;
        e.Ctrl = kNoteOn;
        e.When = 32 * 480;
        song->TrackInfo[1].Data.push_back(e);
        io.FullStopWhen = io.lastNoteEnd = 32 * 480;
        song->SongLengthSec = 16;
    }
};

TEST_F(FadeSong, StartBeatLengthAndFields) {
    const struct {
        double fade;
        int32_t stop;
        uint32_t bbtPos, samples;
        int32_t bar, beat, tick;
    } cases[] = {
        {0, 0, 0, 0, 9, 1, 0},                 // no fade: the song's end
        {0, 6 * 480 + 100, 0, 0, 2, 3, 100},   // no fade: the stop mark
        {3, 0, 26 * 480, 132300, 7, 3, 0},     // 13 s: beat 27
        {3.2, 0, 25 * 480, 141120, 7, 2, 0},   // 12.8 s lies inside beat 26
        {5, 4 * 480, 0, 2 * 44100, 1, 1, 0},   // longer than the range: everything
        {1, 8 * 480, 6 * 480, 44100, 2, 3, 0}, // 4 s stop - 1 s
        {20, 0, 0, 20 * 44100, 0, 0, 0},       // longer than the song, no stop: none
    };
    for (const auto& c : cases) {
        song->PlayRangeStop = c.stop;
        table.Clear();
        const FadeOutPosition pos = FadeOutSec2BBT(c.fade, 44100, *song, table, 1);
        EXPECT_EQ(pos.BBTPos, c.bbtPos) << c.fade << " " << c.stop;
        EXPECT_EQ(pos.MidiFadeOutSamples, c.samples) << c.fade << " " << c.stop;
        EXPECT_EQ(pos.Bar, c.bar) << c.fade << " " << c.stop;
        EXPECT_EQ(pos.Beat, c.beat) << c.fade << " " << c.stop;
        EXPECT_EQ(pos.Tick, c.tick) << c.fade << " " << c.stop;
    }
}

} // namespace
} // namespace tv
