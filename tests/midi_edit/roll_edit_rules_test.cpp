// The piano roll's mouse-editing rules: grid snapping of new, moved and resized notes, the hit
// test, the selection rectangle and summary, "Select All", and the note editor's standard
// lengths.
#include "editors/midi/roll_edit_rules.h"
#include "editors/midi/standard_lengths.h"

#include <gtest/gtest.h>

#include <string>

namespace tv {
namespace {

constexpr int kH = 8; // key row height
constexpr int32_t kGrid = 120;

// Selected is left at its default, so tests mark the events they want selected themselves.
TrackDataRec Ev(int32_t when, uint8_t ctrl, uint8_t note, int32_t length = 0) {
    TrackDataRec e;
    e.When = when;
    e.Ctrl = ctrl;
    e.Note = note;
    e.NLength = length;
    return e;
}

// Top pixel of a key's row, with higher keys further up: key 60 gives 960 - 480 - 4 = 476 and its
// row ends at 483. Keys from 120 up have a negative top.
int Y(int note) {
    return kH * 120 - kH * note - kH / 2;
}

// At x 250 a new note goes down to 240 and a moved one up to 360. Positions left of the panel
// become tick 0 with or without the grid.
TEST(PianoRollEditSnap, NewAndMovedNotesOnTheGrid) {
    // One pixel per tick: a press lands on the grid line at or below, a moved start at or after.
    struct Case {
        int x;
        bool snap;
        int32_t newTick, movedTick;
    };
    const Case cases[] = {
        {240, true, 240, 240}, {250, true, 240, 360},  {0, true, 0, 0},
        {-30, true, 0, 0},     {250, false, 250, 250}, {-30, false, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NewNoteTick(c.x, 1.0f, kGrid, c.snap), c.newTick) << c.x;
        int left = -1;
        EXPECT_EQ(MovedNoteTick(c.x, 1.0f, kGrid, c.snap, &left), c.movedTick) << c.x;
        // The panel follows the mouse exactly only without snapping and at x 0 or more; otherwise
        // it sits where the resulting tick is drawn.
        EXPECT_EQ(left, c.snap || c.x < 0 ? c.movedTick : c.x) << c.x;
    }
    // At 0.1 pixel per tick the panel's left is the snapped tick's pixel.
    int left = 0;
    // Pixel 25 is tick 250, which goes up to 360, and 360 * 0.1 is pixel 36.
    EXPECT_EQ(MovedNoteTick(25, 0.1f, kGrid, true, &left), 360);
    EXPECT_EQ(left, 36);
}

// Without snapEnd the length itself goes up to a grid multiple: 480 + 30 = 510 becomes 600. With
// snapEnd the end does: 50 + 510 = 560 goes to 600, which leaves 550. The floor of 8 also holds
// with snapping on, so a length dragged below zero becomes 8 and not a grid step.
TEST(PianoRollEditSnap, ResizedLengths) {
    struct Case {
        int32_t length0;
        int dx;
        int32_t when;
        bool snap, snapEnd;
        int32_t length;
    };
    const Case cases[] = {
        {480, 30, 0, false, false, 510}, {480, -600, 0, false, false, 8}, // floor of 8 ticks
        {480, 30, 0, true, false, 600},  {480, 30, 50, true, true, 550},  // end to 600
        {480, 0, 50, true, true, 550},   {100, -95, 10, true, true, 110},
        {100, -200, 0, true, false, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResizedLength(c.length0, c.dx, 1.0f, c.when, kGrid, c.snap, c.snapEnd), c.length)
            << c.length0 << " " << c.dx;
}

// The length is four quarters over the divisor, half as much again with a dot, then scaled by the
// last argument in percent: 1920 / 32 = 60, dotted 90, and a whole note at 50 percent is 960.
TEST(PianoRollEditNote, NewNoteLengthsPerButton) {
    struct Case {
        int divisor;
        bool dot;
        int other;
        int32_t length;
    };
    const Case cases[] = {{1, false, 100, 1920}, {4, false, 100, 480}, {4, true, 100, 720},
                          {3, false, 100, 640},  {32, true, 100, 90},  {1, false, 50, 960},
                          {12, false, 100, 160}};
    for (const Case& c : cases)
        EXPECT_EQ(NewNoteLength(480, c.divisor, c.dot, c.other), c.length) << c.divisor;
}

// Events 1 and 2 start at the same tick and key, but the one of length 0 is passed over, so the
// point at x 100 finds event 2. Both edges count as hits: 100 and 300 are inside, 99 and 301 are
// not.
TEST(PianoRollEditHit, NoteUnderThePoint) {
    const TrackEvents data = {Ev(0, kController, 7), Ev(100, kNoteOn, 60, 0),
                              Ev(100, kNoteOn, 60, 200), Ev(150, kNoteOn, 62, 100)};
    struct Case {
        int x, y;
        int index;
    };
    const Case cases[] = {
        {100, Y(60), 2},     {300, Y(60), 2},  {301, Y(60), -1}, {99, Y(60), -1},
        {200, Y(62) + 3, 3}, {200, Y(61), -1}, {50, Y(7), -1}, // a controller is no note
        {200, kH * 121, -1},                                   // below the rows
    };
    for (const Case& c : cases) {
        NoteSpot spot;
        EXPECT_EQ(FirstNoteAtPoint(data, c.x, c.y, 1.0f, kH, &spot), c.index) << c.x << "," << c.y;
        if (c.index == 2) {
            EXPECT_EQ(spot.Left, 100);
            EXPECT_EQ(spot.Right, 300);
            EXPECT_EQ(spot.Top, Y(60));
        }
    }
    // A drag may leave the panel; the key is held to 0 to 127 so that the note stays valid.
    EXPECT_EQ(DragKey(-100, kH), 127);
    EXPECT_EQ(DragKey(kH * 130, kH), 0);
}

// A controller or pitch wheel has no key row, so its tick alone decides. The note on key 90 is
// within the ticks but outside the rows 55 to 65, so it stays out. The result is the index of the
// first event taken, whatever its kind, or -1.
TEST(PianoRollEditSelection, RectangleTakesNotesByRowOtherEventsByTick) {
    TrackEvents data = {Ev(0, kMeta, 3),          Ev(100, kController, 7),
                        Ev(120, kNoteOn, 60, 50), Ev(130, kNoteOn, 90, 50),
                        Ev(400, kNoteOn, 60, 50), Ev(150, kPitchBend, 0)};
    data[4].Selected = true; // cleared by the new rectangle
    // Drawn from bottom right to top left: normalised.
    const int first = SelectInRect(data, 200, Y(55), 90, Y(65), 1.0f, kH);
    EXPECT_EQ(first, 1);
    const bool expected[] = {false, true, true, false, false, true};
    for (size_t i = 0; i < data.size(); ++i)
        EXPECT_EQ(data[i].Selected, expected[i]) << i;
    EXPECT_EQ(SelectInRect(data, 500, 0, 600, 10, 1.0f, kH), -1);
}

// Meta and SysEx events are left out of both counts, so a selection of only those reads as nothing
// selected.
TEST(PianoRollEditSelection, Summaries) {
    struct Case {
        std::vector<uint8_t> selected; // kinds of the selected events
        std::string text;
        int current;
    };
    const Case cases[] = {
        {{kNoteOn, kNoteOn, kNoteOn, kController, kController},
         "3 notes selected (and 2 other events)",
         1},
        {{kController, kController}, "0 notes selected (and 2 other events)", 2},
        {{kMeta, kSysEx}, "Nothing selected", 0},
        {{}, "Nothing selected", 0},
        {{kNoteOn}, "1 notes selected", 0},
        {{kProgramChange, kChannelPressure, kKeyPressure, kPitchBend},
         "0 notes selected (and 4 other events)",
         0},
    };
    for (const Case& c : cases) {
        TrackEvents data = {Ev(0, kNoteOn, 60, 10)}; // never selected
        for (size_t i = 0; i < c.selected.size(); ++i) {
            // The fourth selected event gets number 10 instead of 7. In the first case it is one
            // of the two controllers, so just one of them matches the current controller.
            data.push_back(Ev(int32_t(i), c.selected[i], i == 3 ? 10 : 7));
            data.back().Selected = true;
        }
        const SelectionCounts counts = CountSelected(data, 107); // controller 7 is current
        EXPECT_EQ(SelectionText(counts), c.text);
        EXPECT_EQ(counts.CurrentController, c.current) << c.text;
    }
}

// One selected event out of three is not a full selection, so the first toggle selects the rest
// and only the second clears. ClearSelection returns the first note in the track, here 1, although
// event 2 was the selected one.
TEST(PianoRollEditSelection, SelectAllTogglesAndClearFindsTheFirstNote) {
    TrackEvents data = {Ev(0, kController, 7), Ev(10, kNoteOn, 60, 5), Ev(20, kNoteOn, 61, 5)};
    data[1].Selected = true;
    ToggleSelectAll(data);
    for (const TrackDataRec& e : data)
        EXPECT_TRUE(e.Selected);
    ToggleSelectAll(data);
    for (const TrackDataRec& e : data)
        EXPECT_FALSE(e.Selected);
    data[2].Selected = true;
    EXPECT_EQ(ClearSelection(data), 1);
    EXPECT_FALSE(data[2].Selected);
    TrackEvents none = {Ev(0, kController, 7)};
    EXPECT_EQ(ClearSelection(none), -1);
}

// Entry ticks are four quarters over the divisor, 1920 / 12 = 160 for entry 6. A length matches
// plain or dotted: 720 is 480 with a dot, 45 is 30 with a dot. A length of 10 is below the
// shortest entry, 30, and gives -1. PPQN 0 yields an empty list.
TEST(NoteEditorLengths, TwelveEntriesAndTheirMatch) {
    const std::vector<StandardLength> entries = SetStandardLengths(480);
    ASSERT_EQ(entries.size(), 12u);
    EXPECT_EQ(entries[0].Text, "1/1  (1920)");
    EXPECT_EQ(entries[2].Ticks, 640);
    EXPECT_EQ(entries[4].Ticks, 320);
    EXPECT_EQ(entries[6].Text, "1/12 (160)");
    EXPECT_EQ(entries[11].Ticks, 30);
    EXPECT_TRUE(SetStandardLengths(0).empty());
    struct Case {
        int32_t length;
        int index;
        bool dot;
    };
    const Case cases[] = {{720, 3, true},   {1440, 2, false}, {480, 3, false},
                          {3000, 1, false}, {10, -1, false},  {45, 11, true}};
    for (const Case& c : cases) {
        const LengthChoice choice = MatchStandardLength(entries, c.length);
        EXPECT_EQ(choice.Index, c.index) << c.length;
        EXPECT_EQ(choice.Dot, c.dot) << c.length;
    }
    // The way back from the first match above: entry 3 with a dot gives 720 again.
    EXPECT_EQ(StandardTicks(entries[3], true), 720);
}

} // namespace
} // namespace tv
