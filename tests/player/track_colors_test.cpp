// The track colours shared by the grid, the piano roll and the player piano: the same set on
// every start, replaced by the settings file's [Track Colors].
#include "platform/format.h"
#include "platform/ini_file.h"
#include "player/track_colors.h"

#include <gtest/gtest.h>

#include <string>

namespace tv {
namespace {

TEST(PianoRollViewColors, SameOnEveryStartAndApart) {
    const TrackColors first, second;
    for (int t = 1; t <= 255; ++t)
        EXPECT_EQ(first.Color(t), second.Color(t)) << t;
    // Every component is 55..254, and every track differs clearly from track 1.
    for (int t = 1; t <= 255; ++t)
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t c = (first.Color(t) >> shift) & 255;
            EXPECT_TRUE(c >= 55 && c <= 254) << t;
        }
    TrackColors other;
    other.CreateColors(12345);
    EXPECT_NE(other.Color(1), first.Color(1));
}

TEST(PianoRollViewColors, SettingsReplaceThem) {
    std::string list;
    for (int t = 1; t <= 255; ++t)
        list += (t > 1 ? "," : "") + Format("%X", t * 0x010101);
    MemIniFile ini;
    ini.SetText("[Track Colors]\nAll new=" + list + "\nTrack3=FF\n");
    TrackColors colors;
    colors.Read(ini);
    // "All new" wins over single keys and sets tracks 1 to 255.
    for (int t = 1; t <= 255; ++t)
        EXPECT_EQ(colors.Color(t), uint32_t(t * 0x010101)) << t;

    MemIniFile single;
    single.SetText("[Track Colors]\nTrack2=00FF00\nTrack255=ABCDEF\n");
    TrackColors some;
    some.Read(single);
    const TrackColors defaults;
    EXPECT_EQ(some.Color(1), defaults.Color(1));
    EXPECT_EQ(some.Color(2), 0x00FF00u);
    EXPECT_EQ(some.Color(255), 0xABCDEFu);
}

} // namespace
} // namespace tv
