// The piano roll's rules without windows: the coordinate model, the scroll ranges, the key
// height and grid of the settings, the beat walk through time-signature changes, and the
// settings read at creation and written at close.
#include "core/midi_io.h"
#include "editors/midi/bar_lines.h"
#include "editors/midi/piano_roll_coords.h"
#include "editors/midi/piano_roll_settings.h"
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tv {
namespace {

TEST(PianoRollViewCoords, TickAndXInBothForms) {
    // Painting cuts (integer division), the mouse rounds half to even with a float ppt.
    struct Case {
        int64_t tick;
        int quartWidth, ppqn;
        int paintX, mouseX;
    };
    const Case cases[] = {
        {0, 32, 480, 0, 0},
        {480, 32, 480, 32, 32},
        {7, 32, 480, 0, 0},
        {8, 32, 480, 0, 1},
        {15, 1, 2, 7, 8},
        {5, 1, 2, 2, 2},
        {3'000'000'000, 128, 96, 0, 0}, // beyond int: paint uses a 64-bit product
    };
    for (const Case& c : cases) {
        const float ppt = PixelsPerTick(c.quartWidth, c.ppqn);
        if (c.tick < 3'000'000'000) {
            EXPECT_EQ(TickToPaintX(c.tick, c.quartWidth, c.ppqn), c.paintX) << c.tick;
            EXPECT_EQ(TickToMouseX(c.tick, ppt), c.mouseX) << c.tick;
        } else {
            EXPECT_EQ(int64_t(TickToPaintX(c.tick / 1000, c.quartWidth, c.ppqn)), 4'000'000);
        }
    }
    // Back from x: 7.5 ticks at 1/2 pixel per tick rounds to the even 8; 2.5 to 2.
    EXPECT_EQ(MouseXToTick(15, PixelsPerTick(2, 1)), 8);
    EXPECT_EQ(MouseXToTick(5, PixelsPerTick(2, 1)), 2);
    EXPECT_EQ(MouseXToTick(100, PixelsPerTick(32, 0)), 0); // no resolution
    EXPECT_EQ(TickToPaintX(480, 32, 0), 0);
}

TEST(PianoRollViewCoords, KeyUnderY) {
    struct Case {
        int y, keyHeight, key;
    };
    const Case cases[] = {
        {0, 8, 120}, // (956 - 0) / 8 = 119.5: the tie goes to the even 120, not shown
        {1, 8, 119},  {4, 8, 119}, {7, 8, 119},  {8, 8, 118},
        {956, 8, 0},  {959, 8, 0}, {960, 8, 0}, // -0.5: the tie goes to the even 0
        {961, 8, -1}, {0, 9, 120}, {1076, 9, 0}, {5, 10, 119},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyAtY(c.y, c.keyHeight), c.key) << c.y << " at " << c.keyHeight;
    // The centre line of a note's row is that note.
    for (int h : {4, 7, 8, 13})
        for (int note : {0, 60, 119})
            EXPECT_EQ(KeyAtY(RowCentre(note, h), h), note) << h;
    EXPECT_EQ(RowTop(119, 8), 0);
    EXPECT_EQ(RowTop(0, 8), 952);
}

TEST(PianoRollViewCoords, ScrollRanges) {
    struct Case {
        int quartWidth, ppqn;
        int32_t fullStop;
        std::optional<int> range;
    };
    const Case cases[] = {
        {32, 480, 0, 500},            // 128 px: at least 500
        {32, 480, 48000, 3328},       // (48000 + 1920) x 1/15
        {1, 96, 960, 500},            // 14 px
        {128, 96, 96000, 128512},     // (96000 + 384) x 4/3
        {32, 0, 48000, std::nullopt}, // nothing without a resolution
    };
    for (const Case& c : cases)
        EXPECT_EQ(HorzScrollRange(c.quartWidth, c.ppqn, c.fullStop), c.range) << c.fullStop;
    EXPECT_EQ(VertScrollRange(8), 960);
    // Saved positions come back inside the range; none saved takes the default.
    EXPECT_EQ(RestoreScrollPosition(-1, 640, 213), 213);
    EXPECT_EQ(RestoreScrollPosition(700, 640, 213), 640);
    EXPECT_EQ(RestoreScrollPosition(300, 640, 213), 300);
    EXPECT_EQ(RestoreScrollPosition(300, -5, 0), 0);
}

TEST(PianoRollViewSettings, KeyHeightFromVerticalZoom) {
    struct Case {
        int zoom;
        float scale;
        int keyHeight;
    };
    const Case cases[] = {
        {-2, 1.0f, 4},    {0, 1.0f, 4},  {6, 1.0f, 10}, {300, 1.0f, 255},
        {-9, 1.0f, 4},    {-4, 1.5f, 6}, {6, 1.5f, 15}, {1, 1.5f, 8}, // 7.5 rounds to the even 8
        {200, 2.0f, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyHeightFromZoom(c.zoom, c.scale), c.keyHeight) << c.zoom << " x " << c.scale;
    // And back: the stored value of a key height.
    EXPECT_EQ(ZoomFromKeyHeight(10, 1.0f), 6);
    EXPECT_EQ(ZoomFromKeyHeight(15, 1.5f), 6);
    EXPECT_EQ(ZoomFromKeyHeight(4, 1.0f), 0);
}

TEST(PianoRollViewSettings, GridDivisionsAndHint) {
    const int divisions[] = {1, 2, 3, 4, 6, 8, 12, 16};
    for (int position = 1; position <= 8; ++position)
        EXPECT_EQ(GridDivision(position), divisions[position - 1]);
    EXPECT_EQ(GridDivision(0), 1);
    EXPECT_EQ(GridDivision(9), 16);
    EXPECT_EQ(GridHint(4, 480), "1/16 (120)");
    EXPECT_EQ(GridHint(3, 96), "1/12 (32)");
    EXPECT_EQ(GridHint(16, 0), "1/64 (0)");
}

TEST(PianoRollViewSettings, ReadClampsAndKeepsDefaults) {
    MemIniFile ini;
    ini.SetText("[Octave Colors]\nColorA=0000FF\nColorB=not hex\nColorJ=12ab\nColorC=\n"
                "[Pianoroll]\nMarker width=400\nGrid size=0\nHorizontal zoom=500\n"
                "Show all tracks=0\nAll borders=1\nSnap to grid=0\nShow dark keys=1\n"
                "Vertical Zoom=6\nHeight=250\n");
    const PianoRollSettings s = ReadPianoRollSettings(ini);
    EXPECT_EQ(s.OctaveColors[0], 0x0000FFu);
    EXPECT_EQ(s.OctaveColors[1], DefaultOctaveColors()[1]); // not hexadecimal: the default
    EXPECT_EQ(s.OctaveColors[2], DefaultOctaveColors()[2]); // empty: the default
    EXPECT_EQ(s.OctaveColors[9], 0x12ABu);
    EXPECT_EQ(s.MarkerWidth, 220);
    EXPECT_EQ(s.GridSize, 1);
    EXPECT_EQ(s.HorizontalZoom, 128);
    EXPECT_FALSE(s.ShowAllTracks);
    EXPECT_TRUE(s.AllBorders);
    EXPECT_FALSE(s.SnapToGrid);
    EXPECT_TRUE(s.ShowDarkKeys);
    EXPECT_EQ(s.VerticalZoom, 6);
    EXPECT_EQ(s.Height, 250);

    const PianoRollSettings none = ReadPianoRollSettings(MemIniFile{});
    EXPECT_EQ(none.OctaveColors, DefaultOctaveColors());
    EXPECT_EQ(none.MarkerWidth, 180);
    EXPECT_EQ(none.HorizontalZoom, 32);
    EXPECT_TRUE(none.ShowAllTracks && none.ShowKeyInfo && none.SortMarkers && none.SnapToGrid);
    EXPECT_TRUE(none.InsertWhenMove);
    EXPECT_FALSE(none.ShowDarkKeys || none.AllBorders || none.SnapEndToGrid);
}

TEST(PianoRollViewSettings, CloseValuesRoundTrip) {
    MemIniFile ini;
    ini.SetText("[Pianoroll]\nOther=kept\n");
    WritePianoRollClose(
        ini, {.Height = 321, .KeyHeight = 15, .Scale = 1.5f, .GridSize = 4, .HorizontalZoom = 64});
    const PianoRollSettings s = ReadPianoRollSettings(ini);
    EXPECT_EQ(s.Height, 321);
    EXPECT_EQ(KeyHeightFromZoom(s.VerticalZoom, 1.5f), 15);
    EXPECT_EQ(s.GridSize, 4);
    EXPECT_EQ(s.HorizontalZoom, 64);
    EXPECT_EQ(ini.ReadString("Pianoroll", "Other", ""), "kept");

    MemIniFile arr;
    WriteScrollPositions(arr, 1200, 320);
    EXPECT_EQ(arr.ReadInteger("Pianoroll", "Horizontal position", -1), 1200);
    EXPECT_EQ(arr.ReadInteger("Pianoroll", "Vertical position", -1), 320);
}

TEST(PianoRollViewSettings, DarkKeyColour) {
    struct Case {
        uint32_t bgr, dark;
    };
    const Case cases[] = {
        {0xFFFFFF, 0xF5EBEB}, // blue -10, green and red -20
        {0xE8FFFD, 0xDEEBE9},
        {0x141516, 0x000102}, // 20 and less become 0; 21 and 22 lose all but 1 and 2
        {0x0B0A09, 0x000000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DarkKeyColor(c.bgr), c.dark) << std::hex << c.bgr;
}

struct Line {
    int x;
    bool barEnd, change;
    int bar;
    bool operator==(const Line&) const = default;
};

std::vector<Line> Walk(const TMidiIO& io, double pixelsPerQuarter, int count) {
    BeatWalk walk(io, pixelsPerQuarter);
    std::vector<Line> lines;
    for (int i = 0; i < count; ++i) {
        const BeatLine l = walk.Next();
        lines.push_back({int(l.X), l.BarEnd, l.Change, l.NextBar});
    }
    return lines;
}

TEST(PianoRollViewBars, BeatsThroughSignatureChanges) {
    TMidiIO io;
    io.PPQN = 96;
    io.BarSize = 2;
    io.BeatSize = 4;
    // 2/4, then 3/8 from tick 192 (bar 2), then a change off the beat at 300.
    io.MultipleTimeSignatures = true;
    io.TimeSignature = {{.When = 0, .BeatLen = 4, .BeatsPerBar = 2},
                        {.When = 192, .BeatLen = 8, .BeatsPerBar = 3},
                        {.When = 300, .BeatLen = 4, .BeatsPerBar = 4}};
    const std::vector<Line> expected = {
        {10, false, false, 1}, {20, true, true, 2},   // quarter beats; the change ends bar 1
        {25, false, false, 2}, {30, false, false, 2}, // eighth beats of 3/8
        {35, true, true, 3}, // tick 336 passed 300: the third signature takes over
        {45, false, false, 3},
    };
    EXPECT_EQ(Walk(io, 10, 6), expected);

    // One signature: bars end every BarSize beats, extra entries ignored.
    io.MultipleTimeSignatures = false;
    const std::vector<Line> plain = {
        {10, false, false, 1}, {20, true, false, 2}, {30, false, false, 2}, {40, true, false, 3}};
    EXPECT_EQ(Walk(io, 10, 4), plain);

    // A damaged signature of 0/0 walks as quarter beats in 4/4 instead of standing still.
    io.BarSize = 0;
    io.BeatSize = 0;
    const std::vector<Line> damaged = Walk(io, 10, 4);
    EXPECT_EQ(damaged.back(), (Line{40, true, false, 2}));
}

} // namespace
} // namespace tv
