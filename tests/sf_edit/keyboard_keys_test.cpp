// The on-screen keyboard's computer keys, velocity from the pointer and its texts.
#include "editors/soundfont/keyboard_keys.h"
#include "editors/soundfont/keyboard_texts.h"

#include <gtest/gtest.h>

namespace tv::sf {
namespace {

// A digit picks an octave value and a letter adds its offset to give the note; the reverse lookup
// and the caption builder need that same octave value to find the letter again. The velocity comes
// separately, from the pointer's height on a white or black key. The caption checks build on both,
// since a computer key is named only while the note lies in the current 16-key span.
TEST(SfEditKeyboardKeys, LettersAndOctaves) {
    struct Case {
        char Digit, Letter;
        int Note;
    };
    // Digit 4 gives 12 and A adds 36, which makes 48. Each digit moves the result by 24 keys, so 9
    // gives 72 and P, with offset 51, reaches 123.
    const Case cases[] = {{'4', 'A', 48},  {'4', 'P', 63}, {'4', 'K', 60}, {'1', 'A', 12},
                          {'9', 'P', 123}, {'3', 'W', 37}, {'5', 'J', 71}};
    for (const Case& c : cases) {
        const auto octave = OctaveOfDigit(c.Digit);
        const auto offset = PcKeyOffset(c.Letter);
        ASSERT_TRUE(octave && offset) << c.Digit << c.Letter;
        EXPECT_EQ(*octave + *offset, c.Note) << c.Digit << c.Letter;
        EXPECT_EQ(PcKeyLetterOf(c.Note, *octave), c.Letter);
    }
    EXPECT_EQ(*OctaveOfDigit('4'), kLiveOctaveAtStart);
    // Each character has to fail both lookups; the lower-case a shows that letters are matched in
    // upper case only.
    for (char other : {'0', 'Z', 'Q', 'a', ' ', '\0'}) {
        EXPECT_FALSE(PcKeyOffset(other)) << int(other);
        EXPECT_FALSE(OctaveOfDigit(other)) << int(other);
    }
    EXPECT_EQ(PcKeyLetterOf(47, 12), 0) << "below the computer-key octave";
    EXPECT_EQ(PcKeyLetterOf(64, 12), 0) << "above it";
}

TEST(SfEditKeyboardKeys, VelocityFromHeight) {
    struct Case {
        int Y, Height;
        bool Black;
        int Velocity;
    };
    // The white rows fit y * 127 / (height - 3): 23 * 127 / 47 gives 62, and lower points are held
    // at 127. Black keys are shorter and reach 127 sooner, and a point above the control counts as
    // 0.
    const Case cases[] = {
        {0, 50, false, 0},    {0, 50, true, 0},    {47, 50, false, 127}, {49, 50, false, 127},
        {23, 50, false, 62},  {10, 50, true, 50},  {24, 50, true, 121},  {30, 50, true, 127},
        {50, 100, false, 65}, {20, 100, true, 50}, {-3, 50, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VelocityFromY(c.Y, c.Height, c.Black), c.Velocity)
            << c.Y << "/" << c.Height << (c.Black ? " black" : " white");
}

TEST(SfEditKeyboardTexts, Captions) {
    EXPECT_EQ(KeyCaption(48, "C", 100, 12), "Key# 48 = C, Vel = 100, PC key = A");
    EXPECT_EQ(KeyCaption(63, "D#", 7, 12), "Key# 63 = D#, Vel = 7, PC key = P");
    EXPECT_EQ(KeyCaption(64, "E", 127, 12), "Key# 64 = E, Vel = 127");
    EXPECT_EQ(KeyCaption(12, "C", 0, -24), "Key# 12 = C, Vel = 0, PC key = A");
    // A wheel change replaces the velocity and drops the computer key part; text without a
    // velocity comes back unchanged.
    EXPECT_EQ(WheelCaption("Key# 60 = C, Vel = 100, PC key = K", 101), "Key# 60 = C, Vel = 101");
    EXPECT_EQ(WheelCaption("Key# 60 = C, Vel = 9", 8), "Key# 60 = C, Vel = 8");
    EXPECT_EQ(WheelCaption("Track 1: Piano", 8), "Track 1: Piano") << "no velocity shown yet";
}

TEST(SfEditKeyboardTexts, KeyInformation) {
    // The flag only changes the octave number: key 60 is C3 with it and C5 without, two octaves
    // apart.
    EXPECT_EQ(KeyInfoText(KeyInfoKind::Splits, "C", 60, 100, true, {1, 3}),
              "C3[#60][Vel=100] (Splits:1 + 3)");
    EXPECT_EQ(KeyInfoText(KeyInfoKind::Splits, "C", 60, 100, false, {1, 3}),
              "C5[#60][Vel=100] (Splits:1 + 3)");
    EXPECT_EQ(KeyInfoText(KeyInfoKind::Layers, "A#", 10, 1, true, {2}),
              "A#-2[#10][Vel=1] (Layers:2)");
    // An empty list puts a message where the numbers would stand.
    EXPECT_EQ(KeyInfoText(KeyInfoKind::Layers, "G", 127, 127, false, {}),
              "G10[#127][Vel=127] (Layers:Nothing found for this key/velocity!)");
}

} // namespace
} // namespace tv::sf
