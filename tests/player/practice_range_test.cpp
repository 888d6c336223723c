// The practice window's range rules: the refusals, carries and keyboard commands on a song in
// 4/4 whose bars 20.. are in 3/4, with bar 40 the highest the edits take.
#include "player/practice_range.h"
#include "player/speed_factor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tv {
namespace {

// Applies one edit or command at a time to a practice range and compares both ends afterwards;
// speed steps and tempo texts are checked separately at the end. Range builds the start state of a
// row from a beats-per-bar function, a highest bar of 40 and the choice of which ends move
// together. The rows rest on one rule, that From stays before To: an act that would break it
// leaves both ends alone, so a refused row expects its own start values.
PracticeRange Range(BarBeat from, BarBeat to, PracticeEnds ends = PracticeEnds::From) {
    // The meter change at bar 20 lets rows tell a carry that asks for the length of the right bar
    // from one that assumes four beats.
    PracticeRange range([](int bar) { return bar >= 20 ? 3 : 4; });
    range.Reset(from, to, 40);
    range.ChangeWhat = ends;
    return range;
}

struct RangeCase {
    const char* what;
    BarBeat from, to;
    PracticeEnds ends;
    // A plain function pointer is enough because the lambdas capture nothing; whatever an act
    // needs is written as a constant inside it.
    void (*act)(PracticeRange&);
    BarBeat wantFrom, wantTo;
};

TEST(PracticeRange, EditsAndCommandsGiveTheExpectedRange) {
    using E = PracticeEnds;
    // Moves of both ends keep the distance: with From 5 and To 9, typing From bar 7 adds 2 to To
    // and gives 11. Beats carry over bar lines, so From 5.2 to 5.3 takes To from 9.4 to 10.1.
    // Going back from 21.1 gives 20.3, as bar 20 has three beats. A carry that cannot be finished
    // is dropped whole: To 40.3 with beat 4 would need bar 41, so it stays at 40.3. Bars that are
    // merely too large are clamped instead, 500000 to 40.
    const std::vector<RangeCase> cases = {
        {"copy To to From",
         {5, 1},
         {9, 1},
         E::From,
         [](PracticeRange& r) { r.CopyToToFrom(); },
         {9, 1},
         {13, 1}},
        {"copy To to From keeps To's beat",
         {5, 2},
         {6, 3},
         E::From,
         [](PracticeRange& r) { r.CopyToToFrom(); },
         {6, 3},
         {7, 3}},
        {"typed From bar moves To with both ends",
         {5, 1},
         {9, 1},
         E::Both,
         [](PracticeRange& r) { r.SetFromBar(7, true); },
         {7, 1},
         {11, 1}},
        {"typed From bar moves nothing else with From only",
         {5, 1},
         {9, 1},
         E::From,
         [](PracticeRange& r) { r.SetFromBar(7, true); },
         {7, 1},
         {9, 1}},
        {"From bar reaching To is refused",
         {5, 1},
         {9, 1},
         E::From,
         [](PracticeRange& r) { r.SetFromBar(9, true); },
         {5, 1},
         {9, 1}},
        {"refused even with both ends",
         {5, 1},
         {9, 1},
         E::Both,
         [](PracticeRange& r) { r.SetFromBar(9, true); },
         {5, 1},
         {9, 1}},
        {"typed To bar moves From with both ends",
         {5, 1},
         {9, 1},
         E::Both,
         [](PracticeRange& r) { r.SetToBar(7, true); },
         {3, 1},
         {7, 1}},
        {"From stays when the move would reach bar 1",
         {2, 1},
         {9, 1},
         E::Both,
         [](PracticeRange& r) { r.SetToBar(8, true); },
         {2, 1},
         {8, 1}},
        {"a To bar set by a command moves no From",
         {5, 1},
         {9, 1},
         E::Both,
         [](PracticeRange& r) { r.SetToBar(7, false); },
         {5, 1},
         {7, 1}},
        {"bars are clamped to the edits' range",
         {5, 1},
         {9, 1},
         E::From,
         [](PracticeRange& r) { r.SetToBar(500000, true); },
         {5, 1},
         {40, 1}},
        {"previous bar at 1 stays",
         {1, 2},
         {3, 1},
         E::From,
         [](PracticeRange& r) { r.PreviousBar(); },
         {1, 2},
         {3, 1}},
        {"previous bar moves both ends",
         {4, 1},
         {6, 1},
         E::Both,
         [](PracticeRange& r) { r.PreviousBar(); },
         {3, 1},
         {5, 1}},
        {"next bar of To only",
         {4, 1},
         {6, 1},
         E::To,
         [](PracticeRange& r) { r.NextBar(); },
         {4, 1},
         {7, 1}},
        {"next bar of both with one bar between",
         {5, 1},
         {6, 1},
         E::Both,
         [](PracticeRange& r) { r.NextBar(); },
         {6, 1},
         {7, 1}},
        {"next bar of From into To is refused",
         {5, 1},
         {6, 1},
         E::From,
         [](PracticeRange& r) { r.NextBar(); },
         {5, 1},
         {6, 1}},
        {"From beat past the bar's last is the next bar's first",
         {5, 4},
         {9, 1},
         E::From,
         [](PracticeRange& r) { r.SetFromBeat(5, true); },
         {6, 1},
         {9, 1}},
        {"From beat 0 is the previous bar's last",
         {5, 1},
         {9, 1},
         E::From,
         [](PracticeRange& r) { r.SetFromBeat(0, true); },
         {4, 4},
         {9, 1}},
        {"From beat 0 in bar 1 is beat 1",
         {1, 1},
         {9, 1},
         E::From,
         [](PracticeRange& r) { r.SetFromBeat(0, true); },
         {1, 1},
         {9, 1}},
        {"previous beat into a 3/4 bar",
         {21, 1},
         {25, 1},
         E::From,
         [](PracticeRange& r) { r.PreviousBeat(); },
         {20, 3},
         {25, 1}},
        {"next beat wraps a 3/4 bar",
         {5, 1},
         {21, 3},
         E::To,
         [](PracticeRange& r) { r.NextBeat(); },
         {5, 1},
         {22, 1}},
        {"To at the bar maximum keeps its old beat",
         {5, 1},
         {40, 3},
         E::To,
         [](PracticeRange& r) { r.SetToBeat(4, true); },
         {5, 1},
         {40, 3}},
        {"From beat carried into To's bar keeps its beat",
         {8, 4},
         {9, 1},
         E::From,
         [](PracticeRange& r) { r.NextBeat(); },
         {8, 4},
         {9, 1}},
        {"typed beat with both ends moves the other beat",
         {5, 2},
         {9, 4},
         E::Both,
         [](PracticeRange& r) { r.SetFromBeat(3, true); },
         {5, 3},
         {10, 1}},
        {"set space = 3",
         {5, 2},
         {20, 1},
         E::From,
         [](PracticeRange& r) { r.SetSpace(3); },
         {5, 2},
         {8, 1}},
        {"position to From",
         {2, 1},
         {9, 1},
         E::From,
         [](PracticeRange& r) {
             // 4.3 lies before To at 9.1, so bar and beat are both taken over and To does not
             // move.
             r.PositionToFrom({4, 3});
         },
         {4, 3},
         {9, 1}},
        {"position past To is refused for From",
         {2, 1},
         {9, 1},
         E::From,
         [](PracticeRange& r) {
             // 12.3 lies behind To at 9.1. To is not pushed along to make room; the position is
             // ignored.
             r.PositionToFrom({12, 3});
         },
         {2, 1},
         {9, 1}},
        {"position to To",
         {2, 1},
         {9, 1},
         E::From,
         [](PracticeRange& r) {
             // The same kind of late position is fine for To, since moving To away from From
             // cannot turn the range around.
             r.PositionToTo({12, 2});
         },
         {2, 1},
         {12, 2}},
    };
    for (const RangeCase& c : cases) {
        // Each row gets its own range, so a refused or clamped edit cannot influence the rows
        // after it.
        PracticeRange range = Range(c.from, c.to, c.ends);
        c.act(range);
        EXPECT_EQ(range.From(), c.wantFrom) << c.what;
        EXPECT_EQ(range.To(), c.wantTo) << c.what;
    }
}

TEST(PracticeRange, BeatMaximumFollowsTheBar) {
    const PracticeRange range = Range({1, 1}, {30, 1});
    // The maximum is one more than the beats of the bar, 4 + 1 here and 3 + 1 in bar 20. The extra
    // value is what lets an edit step past the last beat and carry into the next bar.
    EXPECT_EQ(range.BeatMax(19), 5);
    EXPECT_EQ(range.BeatMax(20), 4);
    EXPECT_EQ(range.BarMax(), 40);
}

TEST(PracticeRange, SpeedStepsStopAtTheLimitsAndShowTheTempo) {
    struct Step {
        double factor, step;
        bool up;
        double want;
    };
    // A step that would reach 100 or fall below 0.1 is refused, not shortened to the limit: 99.9 +
    // 0.1 stays 99.9 and 0.15 - 0.1 stays 0.15, while 0.2 - 0.1 may land on 0.1 itself.
    for (const Step& s : std::vector<Step>{{1.0, 0.1, true, 1.1},
                                           {99.9, 0.1, true, 99.9},
                                           {99.85, 0.1, true, 99.95},
                                           {0.2, 0.1, false, 0.1},
                                           {0.15, 0.1, false, 0.15},
                                           {0.11, 0.01, false, 0.1},
                                           {99.99, 0.01, true, 99.99}})
        EXPECT_NEAR(SpeedStep(s.factor, s.step, s.up), s.want, 1e-9) << s.factor;
    // 500000 microseconds per quarter are 60000000 / 500000 = 120 BPM, times 1.5 gives 180.0.
    EXPECT_EQ(NewBpmText(500000, 1.5), "180.0");
    // 60000000 / 468750 = 128, and 128 * 0.33 = 42.24, shown with one decimal.
    EXPECT_EQ(NewBpmText(468750, 0.33), "42.2");
    // A tempo of 0 has no BPM to divide out, so the text is empty.
    EXPECT_EQ(NewBpmText(0, 1.0), "");
}

} // namespace
} // namespace tv
