/*
 * Tests the search for long silences between notes, which shows one warning box for each gap. The
 * argument of CheckEmptyBars is the number of silent bars still allowed, and its result tells
 * whether a gap was reported. Each test fills the tracks, creates a ScriptedUi to catch the boxes,
 * and then runs the check.
 */
#include "tests/core/song_fixture.h"
#include "tests/support/scripted_ui.h"

namespace tv::test {
namespace {

class EmptyBars : public SongTest {
protected:
    void SetUp() override {
        SongTest::SetUp();
        // At 96 ticks per quarter note a 4/4 bar has 384 ticks, so two allowed bars are 768.
        Io().PPQN = 96;
        Options().CheckEmptyBars = true;
    }
    // The positions are bar and beat of the notes' starts: the first gap below is reported from
    // 1.1, although that note ends one beat later.
    static std::string Warning(const char* from, const char* to) {
        return std::string("Empty space between bars ") + from + " to " + to +
               "! You may want to remove this in your midi editor.\r\nSelect Ignore to skip this "
               "analysis for all sessions (See Setup/Options).";
    }
};

TEST_F(EmptyBars, GapsAreReportedOnlyWhenNothingSounds) {
    struct Case {
        const char* name;
        std::vector<TrackDataRec> events;
        std::vector<std::string> warnings;
    };
    TrackDataRec sysex = Ev(500, kSysEx, -1, 0xF0, 0);
    // Silence runs from the end of a note to the next event. In the first case 1152 - 96 = 1056
    // exceeds 768; in the second 864 - 96 is exactly 768 and passes. The controller at 600 leaves
    // pieces of 504 and 552, both short enough.
    const std::vector<Case> cases = {
        {"gap of three bars",
         {NoteEv(0, 0, 60, 100, 96), NoteEv(1152, 0, 60, 100, 96)},
         {Warning("1.1", "4.1")}},
        {"exactly two bars after the note",
         {NoteEv(0, 0, 60, 100, 96), NoteEv(864, 0, 60, 100, 1)},
         {}},
        {"a long note fills the gap",
         {NoteEv(0, 0, 60, 100, 1100), NoteEv(1152, 0, 62, 100, 96)},
         {}},
        {"a controller splits the gap",
         {NoteEv(0, 0, 60, 100, 96), CcEv(600, 0, 7, 100), NoteEv(1152, 0, 62, 100, 96)},
         {}},
        {"SysEx does not split it",
         {NoteEv(0, 0, 60, 100, 96), sysex, NoteEv(1152, 0, 62, 100, 96)},
         {Warning("1.1", "4.1")}},
        {"silence before the first note", {CcEv(0, 0, 7, 100), NoteEv(3000, 0, 60, 100, 96)}, {}},
    };
    for (const Case& c : cases) {
        // The framework runs SetUp once per test, so each case calls it again for a fresh song.
        SetUp();
        Tracks({0});
        T(1).Data = c.events;
        ScriptedUi ui;
        EXPECT_EQ(Io().CheckEmptyBars(2), !c.warnings.empty()) << c.name;
        EXPECT_EQ(ui.Texts(), c.warnings) << c.name;
        for (const auto& r : ui.shown)
            EXPECT_EQ(r.buttons, unsigned(mbOK | mbIgnore));
    }
}

TEST_F(EmptyBars, IgnoreSwitchesTheCheckOff) {
    Tracks({0, 1});
    T(1).Data = {NoteEv(0, 0, 60, 100, 96), NoteEv(2000, 0, 60, 100, 96),
                 NoteEv(4000, 0, 60, 100, 96)};
    T(2).Data = {NoteEv(1000, 1, 60, 100, 96)};
    // If the track counted, its note at 1000 would split the first gap into two of 904 ticks,
    // still above 768, and three boxes would appear instead of two.
    T(2).Active = false; // inactive tracks are left out
    {
        ScriptedUi ui;
        EXPECT_TRUE(Io().CheckEmptyBars(2));
        EXPECT_EQ(ui.shown.size(), 2u);
    }
    ScriptedUi ui;
    ui.Answer({mrIgnore});
    // Ignore ends the search at the first gap, returns false and clears the option, so later calls
    // find nothing.
    EXPECT_FALSE(Io().CheckEmptyBars(2));
    EXPECT_EQ(ui.shown.size(), 1u);
    EXPECT_FALSE(Options().CheckEmptyBars);
    EXPECT_FALSE(Io().CheckEmptyBars(0));
}

TEST_F(EmptyBars, LaterTimeSignatureChangesTheAllowedGap) {
    Tracks({0});
    T(1).Data = {TimeSigEv(0, 4, 2), TimeSigEv(384, 2, 2), NoteEv(384, 0, 60, 100, 10),
                 NoteEv(384 + 400, 0, 60, 100, 10)};
    // Makes the new time signatures known before the check measures bars with them.
    Io().AnalyzeTracks(0, true);
    ScriptedUi ui;
    // one bar of 2/4 is 192 ticks: 400 ticks of silence exceed it, a 4/4 bar (384) would too
    EXPECT_TRUE(Io().CheckEmptyBars(1));
    // The earlier note ends at 394, so 290 ticks are silent. Only the 2/4 bar length of 192 makes
    // that too long, which proves the later signature is used.
    T(1).Data.back().When = 384 + 300; // below 384 but above 192
    ScriptedUi ui2;
    EXPECT_TRUE(Io().CheckEmptyBars(1));
}

} // namespace
} // namespace tv::test
