// The chord file, the chord holder's snaps and length rule, and the keyboard strip's keys.
#include "editors/midi/chord_file.h"
#include "editors/midi/chord_holder_rules.h"
#include "editors/midi/keyboard_strip_keys.h"
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace tv {
namespace {

ChordFileRead Read(const std::string& text) {
    MemIniFile ini;
    ini.SetFileName("/x/Chords.txt");
    ini.SetText(text);
    return ReadChordFile(ini);
}

uint32_t Bits(std::initializer_list<int> values) {
    uint32_t bits = 0;
    for (int v : values)
        bits |= 1u << v;
    return bits;
}

TEST(PianoRollChordsFile, GroupsChordsAndTheFirstBadValue) {
    const ChordFileRead read =
        Read("[Empty]\n[Triads]\nMajor=0,4,7\nWide = 0, 7, 30, 12, 19, 24\n"
             "[Bad]\nSus=0,5,7\nBroken=0,4,x\nNever=0,3\n[Later]\nFifth=0,7\n");
    EXPECT_EQ(read.Error, "/x/Chords.txt, line 7: 'x' is not a valid integer value");
    ASSERT_EQ(read.Groups.size(), 2u); // the broken group and those after it are not read
    EXPECT_TRUE(read.Groups[0].Chords.empty());
    ASSERT_EQ(read.Groups[1].Chords.size(), 2u);
    EXPECT_EQ(read.Groups[1].Chords[0].Intervals, Bits({0, 4, 7}));
    // The sixth value (24) is ignored; 30 is read but lies beyond the used intervals.
    EXPECT_EQ(read.Groups[1].Chords[1].Intervals, Bits({0, 7, 30, 12, 19}));
    EXPECT_EQ(ChordBarIntervals(read.Groups[1].Chords[1].Intervals),
              (std::vector<int>{0, 7, 12, 19}));
    EXPECT_EQ(ListedChordGroups(read.Groups), std::vector<int>{1});

    const ChordFileRead good = Read("[A]\n[B]\nX=0,4\n[C]\nY=3\n");
    EXPECT_EQ(good.Error, "");
    EXPECT_EQ(ListedChordGroups(good.Groups), (std::vector<int>{1, 2}));
    EXPECT_EQ(good.Groups[2].Chords[0].Name, "Y");
}

TEST(PianoRollChordsFile, ReadAgainOnlyWhenItsAgeChanged) {
    const auto dir = std::filesystem::temp_directory_path() / "tonvale_chords_age";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "Chords.txt").string();
    std::filesystem::remove(file);
    ChordLibrary library;
    EXPECT_FALSE(library.Load(file)); // missing: nothing read
    std::ofstream(file) << "[G]\nMajor=0,4,7\n";
    EXPECT_TRUE(library.Load(file));
    EXPECT_FALSE(library.Load(file));
    std::ofstream(file) << "[G]\nMajor=0,4,7\nMinor=0,3,7\n";
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) +
                                               std::chrono::seconds(5));
    ASSERT_TRUE(library.Load(file));
    EXPECT_EQ(library.Chords().Groups[0].Chords.size(), 2u);
    std::filesystem::remove_all(dir);
}

TEST(PianoRollChordsFile, ShippedFileListsEveryGroup) {
    MemIniFile ini(std::string(TONVALE_SOURCE_DIR) + "/app/shipped/Chords.txt");
    const ChordFileRead read = ReadChordFile(ini);
    EXPECT_EQ(read.Error, "");
    ASSERT_GE(read.Groups.size(), 4u);
    EXPECT_EQ(ListedChordGroups(read.Groups).size(), read.Groups.size());
    for (const ChordGroup& g : read.Groups)
        for (const ChordDef& c : g.Chords)
            EXPECT_EQ(ChordBarIntervals(c.Intervals, 32), ChordBarIntervals(c.Intervals)) << c.Name;
}

TEST(PianoRollChordsNotes, RootFirstIntervalZeroOnceNothingAbove127) {
    struct Case {
        int root;
        uint32_t intervals;
        std::vector<int> keys;
    };
    const Case cases[] = {
        {60, Bits({0, 4, 7}), {60, 64, 67}},
        {60, Bits({4, 7}), {60, 64, 67}},
        {119, Bits({0, 4, 12}), {119, 123}},
        {119, Bits({0, 12, 24}), {119}},
        {100, Bits({0, 3, 7, 10, 14, 17}), {100, 103, 107, 110, 114}}, // five bars at most
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChordKeys(c.root, c.intervals), c.keys) << c.root;
}

TEST(PianoRollChordsHolder, SnapsAndRootKey) {
    // Grid 120 ticks at one pixel a tick: a press on a line stays there.
    struct X {
        int x, horz, expected;
    };
    for (const X c :
         {X{240, 0, 240}, X{250, 0, 240}, X{0, 0, 0}, X{359, 0, 240}, X{10, 230, 10}, X{-5, 0, 0}})
        EXPECT_EQ(SnapChordX(c.x, c.horz, 1.0f, 120), c.expected) << c.x << "+" << c.horz;
    EXPECT_EQ(SnapChordX(100, 0, 0.5f, 48), 96); // tick 200 -> 192
    struct Y {
        int y, vert, expected;
    };
    for (const Y c : {Y{11, 0, 8}, Y{13, 0, 16}, Y{3, 100, 4}, Y{-50, 0, 8}, Y{2000, 0, 960}})
        EXPECT_EQ(SnapChordY(c.y, c.vert, 8), c.expected) << c.y << "+" << c.vert;
    // A holder of three rows whose bottom lies on the boundary below key 60's row.
    const int bottom = (120 - 60) * 8;
    EXPECT_EQ(ChordRootKey(bottom - 24 - 100, 24, 100, 8), 60);
}

TEST(PianoRollChordsHolder, HandleLengthSnapsUpToWholeSteps) {
    // ppt 0.5 (grid 96 ticks = 48 pixels), extra 10 pixels, start tick 48.
    struct Case {
        int d;
        bool snap, snapEnd;
        int expected;
    };
    const Case cases[] = {
        {10 + 60, true, false, 10 + 96},  // 120 ticks -> 192
        {10 + 96, true, false, 10 + 96},  // whole steps stay
        {10 + 10, true, false, 10 + 48},  // at least one step
        {10 + 60, true, true, 10 + 72},   // end 168 -> 192: 144 ticks
        {10 + 10, true, true, 10 + 48},   // end 68 -> 96 gives 48 ticks, below a step
        {10 + 60, false, false, 10 + 60}, // free
        {10 + 20, false, false, 10 + 48}, // free, but never below a step
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChordHandleWidth(c.d, 0.5f, 48, 96, c.snap, c.snapEnd, 10), c.expected)
            << c.d << " " << c.snap << c.snapEnd;
}

TEST(PianoRollKeyboardKeys, PointedKeys) {
    // The topmost pixel names key 120 in both zones; nothing below the picture.
    EXPECT_EQ(StripKeyAt(0, 0, 10), 120);
    EXPECT_EQ(StripKeyAt(50, 0, 10), 120);
    EXPECT_EQ(StripKeyAt(0, 1201, 10), -1);
    // The black-key zone: each row's centre gives its key, at any key height.
    for (int kh : {5, 10, 16})
        for (int key = 0; key < 120; ++key)
            ASSERT_EQ(StripKeyAt(10, (1195 - 10 * key) * kh / 10, kh), key) << kh << " " << key;
    // The white zone: seven white keys per 120 picture pixels.
    struct Case {
        int y10, key;
    };
    for (const Case c : {Case{1199, 0}, Case{1185, 0}, Case{1175, 2}, Case{1150, 4}, Case{1140, 5},
                         Case{1085, 11}, Case{1075, 12}, Case{5, 119}})
        EXPECT_EQ(StripKeyAt(50, c.y10, 10), c.key) << c.y10;
}

TEST(PianoRollKeyboardKeys, PressedKeyPictures) {
    struct Case {
        int key;
        bool black;
        int shape, top;
    };
    const Case cases[] = {
        {60, false, 3, 590 - 7}, {61, true, 0, 580 + 3},  {62, false, 0, 570 - 4},
        {63, true, 0, 560},      {64, false, 2, 550 - 1}, {65, false, 3, 540 - 8},
        {67, false, 0, 520 - 6}, {69, false, 1, 500 - 3}, {71, false, 2, 480},
        {119, false, 2, 0},
    };
    for (const Case& c : cases) {
        const PressedKeyPlace p = PressedKeyAt(c.key);
        EXPECT_EQ(p.Black, c.black) << c.key;
        EXPECT_EQ(p.Top, c.top) << c.key;
        if (!c.black) {
            EXPECT_EQ(p.Shape, c.shape) << c.key;
        }
    }
}

} // namespace
} // namespace tv
