// The piano roll's zoom and scroll rules: the zoom text and buttons, the relative position
// kept by a zoom, key height steps and "Fit", the wheel at the edges, the overview's cursor
// zones and its body and handle drags, and the note under a double click.
#include "editors/midi/roll_note_hit.h"
#include "editors/midi/roll_zoom.h"

#include "core/song.h"
#include "core/track_data.h"

#include <gtest/gtest.h>

#include <optional>

namespace tv {
namespace {

TEST(PianoRollNavRules, ZoomTextAndButtons) {
    const struct {
        const char* text;
        int bar;
    } texts[] = {{"64", 64}, {" 32 ", 32}, {"abc", 8}, {"", 8}, {"12x", 8}, {"-", 8}};
    for (const auto& t : texts)
        EXPECT_EQ(ZoomFromText(t.text), t.bar) << t.text;
    const struct {
        int bar;
        std::optional<int> in, out;
    } steps[] = {{1, 2, std::nullopt},
                 {2, 3, std::nullopt},
                 {3, 4, 2},
                 {127, 128, 126},
                 {128, std::nullopt, 127}};
    for (const auto& s : steps) {
        EXPECT_EQ(ZoomInStep(s.bar), s.in) << s.bar;
        EXPECT_EQ(ZoomOutStep(s.bar), s.out) << s.bar;
    }
}

TEST(PianoRollNavRules, ZoomKeepsTheRelativePosition) {
    const struct {
        int position, oldRange, newRange, expected;
    } cases[] = {
        {250, 1000, 8000, 2000}, // 25 % stays 25 % from zoom 8 to 64
        {2000, 8000, 1000, 250}, // and back
        {0, 1000, 8000, 0},
        {100, 0, 8000, 0}, // no old range: the left edge
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeepRelativePosition(c.position, c.oldRange, c.newRange), c.expected);
}

TEST(PianoRollNavRules, OverviewScaleNeedsALengthAndAResolution) {
    // 1280 overview pixels over 124 + 4 quarters of 96 ticks at 10 roll pixels a quarter.
    EXPECT_DOUBLE_EQ(*OverviewPerRollPixel(1280, 96 * 124, 0, 96, 10), 1.0);
    EXPECT_DOUBLE_EQ(*OverviewPerRollPixel(1280, 0, 96 * 124, 96, 10), 1.0); // last note's end
    EXPECT_FALSE(OverviewPerRollPixel(1280, 0, 0, 96, 10));
    EXPECT_FALSE(OverviewPerRollPixel(1280, 960, 0, 0, 10));
}

TEST(PianoRollNavRules, KeyHeightStepsAndFit) {
    const struct {
        int from, up, down;
    } steps[] = {{4, 5, 4}, {5, 6, 4}, {16, 16, 15}, {17, 18, 16}, {255, 255, 254}};
    for (const auto& s : steps) {
        EXPECT_EQ(StepKeyHeight(s.from, true), s.up) << s.from;
        EXPECT_EQ(StepKeyHeight(s.from, false), s.down) << s.from;
    }
    const struct { int box, height; } fits[] = {{400, 4}, {2000, 17}, {0, 4}, {60000, 255}};
    for (const auto& f : fits)
        EXPECT_EQ(FitKeyHeight(f.box), f.height) << f.box;
}

TEST(PianoRollNavRules, WheelStopsAtTheTopAndBottom) {
    const struct {
        int position;
        bool down;
        std::optional<int> to;
    } cases[] = {
        {0, false, std::nullopt},  {8, false, std::nullopt}, {9, false, 1},
        {100, true, 108},          {951, true, 959},         {952, true, std::nullopt},
        {960, true, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WheelScroll(c.position, 960, 8, c.down), c.to) << c.position << c.down;
}

TEST(PianoRollNavRules, OverviewCursorZones) {
    const OverviewRegion region{100, 200}; // right edge at 300, 40 high: middle 20
    const struct {
        int x, y;
        OverviewZone zone;
    } cases[] = {
        {150, 5, OverviewZone::Body},       {295, 20, OverviewZone::Handle},
        {290, 24, OverviewZone::Handle},    {289, 20, OverviewZone::Body},
        {295, 30, OverviewZone::Body},      {99, 20, OverviewZone::Elsewhere},
        {301, 20, OverviewZone::Elsewhere}, {150, 40, OverviewZone::Elsewhere},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OverviewZoneAt(c.x, c.y, region, 40, 10, 4), c.zone) << c.x << "," << c.y;
    EXPECT_EQ(OverviewZoneAt(100, 20, {100, 0}, 40, 10, 4), OverviewZone::Elsewhere);
}

TEST(PianoRollNavRules, BodyDragStaysInsideTheRange) {
    // Half an overview pixel per roll pixel; the roll is 1000 wide.
    const struct {
        int left, dx;
        std::optional<int> newLeft, position;
    } cases[] = {
        {100, 20, 120, 240},
        {100, -100, 0, 0},
        {100, -101, std::nullopt, std::nullopt}, // the left would be negative
        {350, 50, 400, 800},                     // the right end reaches the range
        {350, 51, std::nullopt, std::nullopt},   // and would pass it
    };
    for (const auto& c : cases) {
        const auto move = DragOverviewBody({c.left, 100}, c.dx, 0.5, 1000);
        ASSERT_EQ(move.has_value(), c.newLeft.has_value()) << c.left << "+" << c.dx;
        if (!move) continue;
        EXPECT_EQ(move->Left, *c.newLeft);
        EXPECT_EQ(move->Position, *c.position);
    }
    EXPECT_FALSE(DragOverviewBody({100, 100}, 5, 0, 1000)); // no song length
}

TEST(PianoRollNavRules, HandleDragZoomCandidates) {
    // 1280 overview pixels over 128 quarters: 10 overview pixels a quarter; the candidate is
    // 10 x view width / region width.
    const int32_t end = 96 * 124;
    const struct {
        int viewWidth, width;
        int candidate;
        bool accepted;
    } cases[] = {
        {10, 201, 0, false},    // below 1 pixel a quarter
        {10, 100, 1, true},     //
        {1280, 100, 128, true}, //
        {1280, 99, 129, false}, // above 128
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HandleQuartWidth(c.width, 1280, end, 96, c.viewWidth), c.candidate);
        const auto move = DragOverviewHandle({0, 50}, c.width - 50, 1280, end, 96, c.viewWidth);
        ASSERT_EQ(move.has_value(), c.accepted) << c.width;
        if (move) {
            EXPECT_EQ(move->Width, c.width);
            EXPECT_EQ(move->QuartWidth, c.candidate);
        }
    }
    EXPECT_FALSE(DragOverviewHandle({0, 50}, -50, 1280, end, 96, 1280));    // width 0
    EXPECT_FALSE(DragOverviewHandle({100, 50}, 1130, 1280, end, 96, 1280)); // reaches the edge
    EXPECT_FALSE(DragOverviewHandle({0, 50}, 10, 1280, end, 0, 1280));      // no resolution
}

TEST(PianoRollNavRules, NoteUnderADoubleClick) {
    SongGlobals song;
    song.NumMidiTracks = 2;
    const auto note = [](int32_t when, int key, int32_t length) {
        TrackDataRec e;
        e.When = when;
        e.Ctrl = kNoteOn;
        e.Note = uint8_t(key);
        e.NLength = length;
        return e;
    };
    song.TrackInfo[1].Data = {note(0, 60, 96)};
    song.TrackInfo[2].Data = {note(48, 60, 96), note(200, 62, 0)};
    const struct {
        int32_t tick;
        int key, editTrack;
        bool allTracks;
        int track;
    } cases[] = {
        {50, 60, 1, true, 1},                          // both lie there: the edited track is on top
        {100, 60, 1, true, 2},                         // only track 2's note
        {100, 60, 1, false, 0},                        // track 2 is not shown
        {96, 60, 2, true, 2},   {200, 62, 1, true, 2}, // a note of length 0 covers its tick
        {201, 62, 1, true, 0},  {50, 61, 1, true, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NoteTrackAt(song, c.tick, c.key, c.editTrack, c.allTracks), c.track)
            << c.tick << "/" << c.key;
}

} // namespace
} // namespace tv
