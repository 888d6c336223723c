// Presses on the roll's marker ruler without windows: the beat a press points at, the new
// marker's proposal, and where the play range's ends go.
#include "core/midi_io.h"
#include "editors/midi/marker_ruler.h"

#include <gtest/gtest.h>

namespace tv::test {
namespace {

// 4/4 at 96 ticks a quarter: a bar is 384 ticks.
class PianoRollMarkersRuler : public testing::Test {
protected:
    void SetUp() override {
        io.PPQN = 96;
        io.BarSize = 4;
        io.BeatSize = 4;
    }
    TMidiIO io;
};

TEST_F(PianoRollMarkersRuler, AShiftPressProposesTheStartOfTheBeat) {
    // One pixel a tick: x 745 scrolled by 1000 is tick 1745, bar 5, beat 3, tick 17.
    const auto point = RulerPointAt(io, 745, 1000, 96);
    ASSERT_TRUE(point.has_value());
    EXPECT_EQ(RulerStatusText(*point), "Bar: 5, Beat: 3, Tick: 17");
    EXPECT_EQ(point->BeatStart, 1728);
    const MarkerProposal p = NewMarkerProposal(point->BeatStart, point->Bar, 3);
    EXPECT_EQ(p.Caption, "Add marker at 1728 in bar 5");
    EXPECT_EQ(p.Prompt, "Give marker a unique name/number");
    EXPECT_EQ(p.Name, "Mark 3 [Bar 5]");
    // 32 pixels a quarter: x 10 is round(30) ticks.
    EXPECT_EQ(RulerTick(10, 0, 32, 96), 30);
}

TEST_F(PianoRollMarkersRuler, NothingWithoutResolutionOrBarSize) {
    io.PPQN = 0;
    EXPECT_FALSE(RulerPointAt(io, 10, 0, 32).has_value());
    io.PPQN = 96;
    EXPECT_FALSE(RulerPointAt(io, 10, 0, 0).has_value());
    io.BarSize = 0;
    EXPECT_FALSE(RulerPointAt(io, 10, 0, 32).has_value());
}

TEST_F(PianoRollMarkersRuler, RangeEndsMoveAloneOrTogether) {
    // The song's last beat is bar 16, beat 4 (tick 6048); a stop of 0 is that end.
    struct Case {
        const char* what;
        bool start, both;
        int32_t t, nowStart, nowStop;
        std::optional<RangeEdge> start_, stop_;
        int32_t startTick, stopTick;
    };
    const std::optional<RangeEdge> none;
    const Case cases[] = {
        {"left sets the start", true, false, 768, 0, 0, RangeEdge{3, 1}, none, 768, 0},
        {"ctrl+left: the stop caps at the end", true, true, 768, 384, 0, RangeEdge{3, 1},
         RangeEdge{16, 4}, 768, 6048},
        {"ctrl+left: the stop follows", true, true, 768, 384, 3072, RangeEdge{3, 1},
         RangeEdge{10, 1}, 768, 3456},
        {"right sets the stop", false, false, 1536, 0, 0, none, RangeEdge{5, 1}, 0, 1536},
        {"right past the end stops at it", false, false, 6100, 0, 0, none, RangeEdge{16, 4}, 0,
         6048},
        {"ctrl+right: the start follows", false, true, 3456, 768, 3072, RangeEdge{4, 1},
         RangeEdge{10, 1}, 1152, 3456},
        {"ctrl+right: a start below 0 is 1:1", false, true, 1536, 768, 3072, RangeEdge{1, 1},
         RangeEdge{5, 1}, 0, 1536},
        {"ctrl+right with the stop at the end", false, true, 5376, 768, 0, RangeEdge{1, 2},
         RangeEdge{15, 1}, 96, 5376},
    };
    for (const Case& c : cases) {
        const RangeEdges e = SetRangeEnd(io, c.start, c.t, c.both, {c.nowStart, c.nowStop, 6048});
        EXPECT_EQ(e.Start, c.start_) << c.what;
        EXPECT_EQ(e.Stop, c.stop_) << c.what;
        if (c.start_) {
            EXPECT_EQ(e.StartTick, c.startTick) << c.what;
        }
        if (c.stop_) {
            EXPECT_EQ(e.StopTick, c.stopTick) << c.what;
        }
    }
}

} // namespace
} // namespace tv::test
