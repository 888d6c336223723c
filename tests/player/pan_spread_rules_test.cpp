// Pan spread rules: the four-field defaults text, the amount bars, the [Pan spread] keys of the
// settings file and which tracks a choice reaches.
#include "platform/ini_file.h"
#include "player/pan_spread_rules.h"
#include "tests/core/song_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tv::test {
namespace {

// Numbers may have spaces around them and are brought into range, so -5 becomes 0, and 300 or a
// number too long for an int becomes 255. In the last field "yes" reads as false without failing
// the text. A wrong field count or an unreadable number rejects the whole text.
TEST(PanSpreadDefaults, TakesExactlyFourFieldsElseKeepsTheValues) {
    const PanSpreadValues before{2, 25, 50, false};
    const struct {
        const char* text;
        bool read;
        PanSpreadValues want;
    } cases[] = {
        {"1,150,150,1", true, {1, 150, 150, true}},
        {"2, 50 ,75,0", true, {2, 50, 75, false}},
        {"0,100,100,yes", true, {0, 100, 100, false}},
        {"-5,300,99999999999999999999,1", true, {0, 255, 255, true}},
        {"1,150,150", false, before},
        {"1,150,150,1,0", false, before},
        {"1,x,150,1", false, before},
        {"1,,150,1", false, before},
        {"", false, before},
    };
    for (const auto& c : cases) {
        // Starting from known values shows that a rejected text changes no field, not even those
        // before the bad one.
        PanSpreadValues v = before;
        EXPECT_EQ(ParsePanSpreadDefaults(c.text, v), c.read) << c.text;
        EXPECT_EQ(v, c.want) << c.text;
    }
    EXPECT_EQ(PanSpreadDefaultsText({1, 150, 125, true}), "1,150,125,1");
}

// The position is the amount divided by 25, rounded down and held at 8: 24 gives 0, and 255 gives
// 10, cut to 8.
TEST(PanSpreadDefaults, AmountBarPositionsAreQuartersUpToTwoHundred) {
    const int cases[][2] = {{0, 0}, {24, 0}, {25, 1}, {100, 4}, {150, 6}, {200, 8}, {255, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(AmountPosition(c[0]), c[1]) << c[0];
}

TEST(PanSpreadDefaults, SettingsFileKeys) {
    const std::string file = (std::filesystem::path(testing::TempDir()) / "spread.ini").string();
    // A file left by an earlier run would break the check of reading with nothing stored.
    std::filesystem::remove(file);
    DirectIniFile ini(file);
    PanSpreadSettings s;
    s.Values = {2, 75, 75, true};
    // Set against its default, so the read below has to turn it back to true.
    s.LrSync = false;
    ReadPanSpreadSettings(ini, s); // nothing stored: the values stay, the flags are defaults
    EXPECT_EQ(s.Values, (PanSpreadValues{2, 75, 75, true}));
    EXPECT_FALSE(s.UseOnAll);
    EXPECT_TRUE(s.LrSync);
    s.UseOnAll = true;
    s.Values = {1, 150, 150, true};
    WritePanSpreadDefaults(ini, s);
    EXPECT_EQ(ini.ReadString("Pan spread", "Defaults"), "1,150,150,1");
    // Stored as false because a missing key reads as true, so the check below would notice a key
    // that is not read.
    ini.WriteBool("Pan spread", "LR Sync", false);
    PanSpreadSettings back;
    ReadPanSpreadSettings(ini, back);
    EXPECT_EQ(back.Values, s.Values);
    EXPECT_TRUE(back.UseOnAll);
    EXPECT_FALSE(back.LrSync);
}

class PanSpreadTracks : public SongTest {};

// UseOnAll widens the choice to all four tracks only while no arrangement is in use. Otherwise the
// selected tracks 2 and 4 are the targets.
TEST_F(PanSpreadTracks, AllTracksOnlyWithoutArrangement) {
    Tracks({0, 1, 2, 3});
    T(2).Selected = T(4).Selected = true;
    const struct {
        bool arrangement, useOnAll;
        std::vector<int> want;
    } cases[] = {
        {false, false, {2, 4}},
        {false, true, {1, 2, 3, 4}},
        {true, true, {2, 4}},
        {true, false, {2, 4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PanSpreadTargets(c.arrangement, c.useOnAll), c.want)
            << c.arrangement << c.useOnAll;
}

// With type 0 the request to ignore MIDI pan is dropped when the values are stored. With type 1
// the same flag survives and reads back.
TEST_F(PanSpreadTracks, IgnoringMidiPanNeedsASpreadType) {
    SetPanSpread(T(1), {0, 50, 50, true});
    EXPECT_FALSE(T(1).PanSpreadNoPan);
    SetPanSpread(T(1), {1, 150, 125, true});
    EXPECT_EQ(PanSpreadOf(T(1)), (PanSpreadValues{1, 150, 125, true}));
}

} // namespace
} // namespace tv::test
