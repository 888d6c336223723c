// The "Edit track" page's saved settings: the eleven values written and read back, shorter
// values, flags as numbers or words, and parts that are not numbers.
#include "editors/midi/shift_settings.h"

#include <gtest/gtest.h>

namespace tv::test {
namespace {

TEST(PianoRollShiftSettings, RoundTripInTheStoredOrder) {
    ShiftSettings s;
    s.ToStart = true;
    s.AllTracks = false;
    s.Bars = 12;
    s.Beats = 3;
    s.Ticks = 95;
    s.LimitMode = 2;
    s.LimitBar = 7;
    s.LimitBeat = 2;
    s.LimitTicks = 40;
    s.Replace = true;
    s.Move = false;
    const std::string text = FormatShiftSettings(s);
    EXPECT_EQ(text, "1,0,12,3,95,2,7,2,40,1,0");
    const std::optional<ReadShiftSettings> r = ParseShiftSettings(text);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->ToStart, true);
    EXPECT_EQ(r->AllTracks, false);
    EXPECT_EQ(r->Bars, 12);
    EXPECT_EQ(r->Beats, 3);
    EXPECT_EQ(r->Ticks, 95);
    EXPECT_EQ(r->LimitMode, 2);
    EXPECT_EQ(r->LimitBar, 7);
    EXPECT_EQ(r->LimitBeat, 2);
    EXPECT_EQ(r->LimitTicks, 40);
    EXPECT_EQ(r->Replace, true);
    EXPECT_TRUE(r->HasAction);
    EXPECT_EQ(r->Move, false);
}

TEST(PianoRollShiftSettings, ShortValuesAndOddParts) {
    struct Case {
        const char* text;
        bool read, hasAction;
    };
    const Case cases[] = {
        {"0,1,2,0,0,1,3,1,0,0,1", true, true},
        {"0,1,2,0,0,1,3,1,0,0", true, false}, // ten parts: all but the action
        {"0,1,2,0,0,1,3,1,0", false, false},  // nine: nothing
        {"", false, false},
    };
    for (const Case& c : cases) {
        const std::optional<ReadShiftSettings> r = ParseShiftSettings(c.text);
        EXPECT_EQ(r.has_value(), c.read) << c.text;
        if (r) {
            EXPECT_EQ(r->HasAction, c.hasAction) << c.text;
        }
    }
    const std::optional<ReadShiftSettings> odd =
        ParseShiftSettings("true,FALSE,2.6,x,2.5,7,1,1,0,yes,1");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->ToStart, true);
    EXPECT_EQ(odd->AllTracks, false);
    EXPECT_EQ(odd->Bars, 3);      // rounded
    EXPECT_FALSE(odd->Beats);     // "x": the field stays as it was
    EXPECT_EQ(odd->Ticks, 2);     // halves to even
    EXPECT_EQ(odd->LimitMode, 2); // anything but 0 and 1 is LATER
    EXPECT_FALSE(odd->Replace);   // "yes" is no boolean word
    EXPECT_EQ(odd->Move, true);
}

} // namespace
} // namespace tv::test
