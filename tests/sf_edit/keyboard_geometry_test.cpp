// The on-screen keyboard's hits on the control and its drawing places on the picture.
#include "editors/soundfont/keyboard_geometry.h"

#include <gtest/gtest.h>

namespace tv::sf {
namespace {

// Points are turned into notes, and notes into pixel places, using plain numbers without a window.
// Hits depend on the control's own width and height, while the drawing checks work on the keyboard
// picture's size and a scale. Both sides round to whole pixels or keys, so the tables concentrate
// on boundaries, the last partial octave and notes that give no result.
struct HitCase {
    const char* What;
    double X, Y, Width, Height;
    int Note;
};

TEST(SfEditKeyboardHits, NoteUnderThePoint) {
    // On a 964-wide control one black-key unit is one pixel; on a 750-wide one a white key is 10.
    const HitCase cases[] = {
        {"C# inside its bounds", 7, 10, 964, 50, 1},
        {"C# left bound itself is white", 6, 10, 964, 50, 0},
        {"C# right bound itself is white", 14, 10, 964, 50, 2},
        {"below the black keys", 7, 40, 964, 50, 0},
        {"upper 31/50 only", 7, 31, 964, 50, 0},
        {"A# of octave 9", 9 * 90 + 78, 5, 964, 50, 118},
        {"octave 10 has C#", 906.5, 5, 964, 50, 121},
        {"octave 10 has F#", 946, 5, 964, 50, 126},
        {"octave 10 has no G#", 963, 5, 964, 50, 127},
        {"X below 0 counts as 0", -5, 40, 964, 50, 0},
        {"X below 0 on the black row", -5, 5, 964, 50, 0},
        {"half-way 0.5 rounds to even 0", 10, 40, 750, 50, 0},
        {"half-way 1.5 rounds to even 2", 20, 40, 750, 50, 4},
        {"half-way 2.5 rounds to even 2", 30, 40, 750, 50, 4},
        {"past the last white key", 975, 40, 964, 50, -1},
        {"a control without size", 5, 5, 0, 0, -1},
    };
    for (const HitCase& c : cases)
        EXPECT_EQ(NoteAt(c.X, c.Y, c.Width, c.Height), c.Note) << c.What;
}

TEST(SfEditKeyboardDrawing, PressedKeyPicturesAndPlaces) {
    struct Case {
        int Note, Picture;
        PictureRect Area;
    };
    // x = round(n * 0.997 * 963 / 128): C 0, C# 8, D 15, A#(10) 75, A(69) 518, G(127) 953.
    const Case cases[] = {
        {0, 3, {-1, 0, 15, 50}},
        {1, kBlackPicture, {6, 0, 9, 31}},
        {2, 1, {12, 0, 15, 50}},
        {3, kBlackPicture, {23, 0, 9, 31}},
        {4, 2, {24, 0, 15, 50}},
        {5, 3, {37, 0, 15, 50}},
        {7, 4, {51, 0, 15, 50}},
        {8, kBlackPicture, {59, 0, 9, 31}},
        {10, kBlackPicture, {74, 0, 9, 31}},
        {11, 2, {77, 0, 15, 50}},
        {69, 0, {513, 0, 15, 50}},
        {127, 5, {948, 0, 15, 50}},
    };
    for (const Case& c : cases) {
        const PressedKey key = PressedKeyPlace(c.Note, kPictureWidth, 1.0);
        EXPECT_EQ(key.Picture, c.Picture) << c.Note;
        EXPECT_EQ(key.Area, c.Area) << c.Note;
    }
    // At scale 2 the key looks double and the shifts with them.
    EXPECT_EQ(PressedKeyPlace(1, 2 * kPictureWidth, 2.0).Area, (PictureRect{11, 0, 18, 62}));
}

TEST(SfEditKeyboardDrawing, RegionBoxes) {
    const auto box = RegionOutline(60, 60, -1, kPictureWidth, kPictureHeight);
    // The optional is dereferenced right below, so an empty result has to end the test here.
    ASSERT_TRUE(box);
    EXPECT_EQ(box->X1, 450);
    EXPECT_EQ(box->X2, 459);
    EXPECT_EQ(box->Height, 50) << "a white key gets a full-height box";
    EXPECT_FALSE(box->Purple);
    EXPECT_EQ(RegionOutline(61, 61, -1, kPictureWidth, kPictureHeight)->Height, 32)
        << "one black key: 0.65 of the height";
    // Two keys get the full height even though the range starts on a black one; the low box is for
    // a single black key.
    EXPECT_EQ(RegionOutline(61, 62, -1, kPictureWidth, kPictureHeight)->Height, 50);
    // The third argument -2 turns the box purple, whereas -1 above does not.
    EXPECT_TRUE(RegionOutline(48, 72, -2, kPictureWidth, kPictureHeight)->Purple);
    const auto whole = RegionOutline(0, 127, 60, kPictureWidth, kPictureHeight);
    EXPECT_EQ(whole->X1, 0) << "not below 0";
    EXPECT_EQ(whole->X2, kPictureWidth) << "not beyond the picture";
    // An upper key of 0 and a bound of 255 on either side give no box, but a lower key of 0 is
    // valid, as the whole range above shows.
    for (auto [lo, hi] : {std::pair{0, 0}, {10, 0}, {255, 60}, {60, 255}})
        EXPECT_FALSE(RegionOutline(lo, hi, 60, kPictureWidth, kPictureHeight)) << lo << "-" << hi;
}

TEST(SfEditKeyboardDrawing, RootMarkers) {
    struct Case {
        int Root, X, Y0;
        bool Yellow;
    };
    // f = 0.7 for C and F, 0.3 for B and E, 0.5 otherwise; black keys yellow near the top.
    const Case cases[] = {{60, 457, 48, false},
                          {65, 494, 48, false},
                          {64, 484, 48, false},
                          {71, 536, 48, false},
                          {61, 463, 15, true}};
    for (const Case& c : cases) {
        const auto m = RootKeyMarker(c.Root, kPictureWidth, kPictureHeight, 1.0);
        ASSERT_TRUE(m) << c.Root;
        EXPECT_EQ(m->X, c.X) << c.Root;
        EXPECT_EQ(m->Y0, c.Y0) << c.Root;
        EXPECT_EQ(m->Yellow, c.Yellow) << c.Root;
    }
    // Root 0 gets no marker, just like the negative values, although key 0 exists on the keyboard.
    for (int none : {0, -1, -2})
        EXPECT_FALSE(RootKeyMarker(none, kPictureWidth, kPictureHeight, 1.0)) << none;
}

TEST(SfEditKeyboardDrawing, ComputerKeyOctaveLine) {
    // Octave value 12 stands for the 16 keys from 48 to 63, so the line runs from 48 * 963 / 128 =
    // 361 to 64 * 963 / 128 = 482. With 72 it ends after key 123, at 933.
    const OctaveLine line = ComputerKeyLine(12, kPictureWidth, kPictureHeight, 1.0);
    EXPECT_EQ(line.X1, 361);
    EXPECT_EQ(line.X2, 482);
    EXPECT_EQ(line.Y, 49);
    EXPECT_EQ(ComputerKeyLine(72, kPictureWidth, kPictureHeight, 1.0).X2, 933);
}

} // namespace
} // namespace tv::sf
