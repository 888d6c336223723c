// The multi-track copy window's edits on the song's tracks: paste variants, delete, semitone
// shift, insert amount, action undo, the edit gate, the bar ruler and a saved round trip.
#include "core/byte_source.h"
#include "editors/midi/copy_bar_ruler.h"
#include "editors/midi/copy_operations.h"
#include "editors/midi/copy_paste_target.h"
#include "tests/midi_edit/edit_fixture.h"
#include "tests/support/smf_builder.h"
#include "tests/support/tool_run.h"

#include <cmath>
#include <filesystem>
#include <sstream>

namespace tv::test {
namespace {

class CopyOps : public MidiEditTest {
protected:
    // The notes of a track as "tick:key" in array order, other events as "tick:cc".
    std::string Events(int t) {
        // Array order matters here: the string shows which of two events at the same tick comes
        // first, which a check for sorted ticks cannot tell.
        std::ostringstream out;
        for (const TrackDataRec& ev : Data(t))
            out << ev.When << ':' << (ev.Ctrl == kNoteOn ? std::to_string(ev.Note) : "cc") << ' ';
        return out.str();
    }
    // Selects tracks t1..t2 over [time1, time2) as the rubber band does.
    CopySelection Select(int t1, int t2, int32_t time1, int32_t time2) {
        // The frame is set before the selecting call, which fills in the tracks, flags the events
        // and may move Time2 further right.
        CopySelection sel;
        sel.track1 = t1;
        sel.track2 = t2;
        sel.Time1 = time1;
        sel.Time2 = time2;
        SelectEventsInFrame(sel, EventKindShow{}, true);
        return sel;
    }
    PasteOptions To(const CopySelection& sel, int dest, int32_t timeTo) {
        // The target is analysed for this very selection, destination and tick, so the options fit
        // only a paste with the same three values. Tests then override single options such as
        // Action or Insert.
        const PasteTarget target = AnalysePasteTarget(Io(), sel, dest, timeTo);
        PasteOptions o;
        o.Dest = dest;
        o.TimeTo = timeTo;
        o.NothingLater = target.NothingLater;
        o.OldChoiceEnabled = target.OldEvents > 0;
        return o;
    }
    // Calling SetUp again inside a test resets the song but not this history, so entries of
    // earlier loop rows remain in it.
    CopyActionHistory history;
};

// Track 1: a note at 0 and one at 480; track 2 (channel 5): notes at 480, 600 and 1000.
class CopyOpsPaste : public CopyOps {
protected:
    // The note at 480 exists on both tracks, so a paste at 480 always meets an event at the same
    // tick.
    void SetUp() override {
        CopyOps::SetUp();
        Tracks({0, 5});
        Data(1) = {NoteEv(0, 0, 60, 100, 96), NoteEv(480, 0, 62, 100, 96)};
        Data(2) = {NoteEv(480, 5, 70, 100, 96), NoteEv(600, 5, 71, 100, 96),
                   NoteEv(1000, 5, 72, 100, 96)};
    }
};

TEST_F(CopyOpsPaste, CopyVariantsPlaceTheCopyAsTheDesignOrdersEqualTicks) {
    struct Case {
        const char* name;
        int dest;
        bool replace;
        int track;
        std::string expected;
    };
    const Case cases[] = {
        // The copy follows its source, so it comes before the events already at 480.
        {"same track, merge", 1, false, 1, "0:60 480:60 480:62 "},
        // Appended to the destination and sorted: behind its events at 480.
        {"other track, merge", 2, false, 2, "480:70 480:60 600:71 1000:72 "},
        // [480, Time2 + 480) of the destination is gone, the copy takes its place.
        {"other track, replace", 2, true, 2, "480:60 1000:72 "},
    };
    for (const Case& c : cases) {
        // Restores the song for each row; the selection must be made afterwards, because it flags
        // the events of the new lists.
        SetUp();
        const CopySelection sel = Select(1, 1, 0, 200);
        // The source note ends at 96, so Time2 stays 200 and a replacing paste at 480 clears 480
        // to 680: the notes at 480 and 600 go, the one at 1000 stays.
        PasteOptions o = To(sel, c.dest, 480);
        o.ReplaceOld = c.replace;
        ASSERT_TRUE(PasteSelection(model, sel, o, history).Done) << c.name;
        EXPECT_EQ(Events(c.track), c.expected) << c.name;
        EXPECT_TRUE(InOrder(c.track)) << c.name;
        for (const TrackDataRec& ev : Data(c.track))
            EXPECT_FALSE(ev.Selected) << c.name;
    }
    // The copies carry the destination's channel.
    EXPECT_EQ(Data(2)[0].Chnl, 5);
}

TEST_F(CopyOpsPaste, MoveWithReplaceInTheSameTrackKeepsTheMovedEvents) {
    // The target range 100 to 300 overlaps the selected range 0 to 200, so the note at 100 is both
    // a moved event and inside the range to be cleared. It has to survive and end up at 200.
    Data(1) = {NoteEv(0, 0, 60, 100, 50), NoteEv(100, 0, 61, 100, 50), NoteEv(250, 0, 62, 100, 50)};
    const CopySelection sel = Select(1, 1, 0, 200);
    PasteOptions o = To(sel, 1, 100);
    o.Action = CopyAction::Move;
    // Both flags are set by hand so that replacing is in force whatever the analysis said about
    // old events.
    o.OldChoiceEnabled = o.ReplaceOld = true;
    ASSERT_TRUE(PasteSelection(model, sel, o, history).Done);
    // The unselected 250 lay in [100, 300) and is gone; both moved notes stay.
    EXPECT_EQ(Events(1), "100:60 200:61 ");
}

TEST_F(CopyOpsPaste, InsertCopyMovesTheLaterEventsButNotTheCopies) {
    Data(1).push_back(NoteEv(900, 0, 64, 100, 96));
    const CopySelection sel = Select(1, 1, 0, 200);
    PasteOptions o = To(sel, 1, 480);
    ASSERT_TRUE(AnalysePasteTarget(Io(), sel, 1, 480).LaterEvents);
    o.Insert = true;
    // One bar of room: the old events at 480 and 900 go to 864 and 1284, while the copy stays at
    // 480 and the source, before the insert point, at 0.
    o.MoveAmount = 384;
    ASSERT_TRUE(PasteSelection(model, sel, o, history).Done);
    EXPECT_EQ(Events(1), "0:60 480:60 864:62 1284:64 ");
}

TEST_F(CopyOpsPaste, AChannellessDestinationGetsAFreeChannelTheCopiesCarry) {
    // A channel of -1 means the track has none. Track 1 uses channel 3, so 0 is free.
    Tracks({3, -1});
    Data(1) = {NoteEv(0, 3, 60, 100, 96)};
    Data(2).clear();
    const CopySelection sel = Select(1, 1, 0, 200);
    ASSERT_TRUE(PasteSelection(model, sel, To(sel, 2, 384), history).Done);
    EXPECT_EQ(T(2).MidiChnl, 0); // the lowest channel no MIDI track uses
    ASSERT_EQ(Data(2).size(), 1u);
    EXPECT_EQ(Data(2)[0].Chnl, 0);
    EXPECT_EQ(Data(2)[0].When, 384);
}

TEST_F(CopyOpsPaste, SemitoneShiftClampsAndNeverTouchesPercussion) {
    struct Case {
        int8_t destChannel;
        uint8_t expected;
    };
    // 120 + 24 = 144 is above the highest key and is held at 127. On channel 9 keys select drum
    // sounds, so the copy stays at 120.
    for (const Case c : {Case{5, 127}, Case{9, 120}}) {
        SetUp();
        Tracks({0, c.destChannel});
        Data(1) = {NoteEv(0, 0, 120, 100, 96)};
        Data(2).clear();
        const CopySelection sel = Select(1, 1, 0, 200);
        PasteOptions o = To(sel, 2, 384);
        o.Shift = 24;
        ASSERT_TRUE(PasteSelection(model, sel, o, history).Done);
        ASSERT_EQ(Data(2).size(), 1u);
        EXPECT_EQ(Data(2)[0].Note, c.expected) << int(c.destChannel);
    }
    // "Apply to selection" on a percussion track changes nothing and keeps no step.
    Data(2) = {NoteEv(0, 9, 40, 100, 96)};
    // Track 2 still has channel 9 from the loop's last row.
    const CopySelection drums = Select(2, 2, 0, 200);
    // A separate history, since the shared one already holds the pastes made in the loop.
    CopyActionHistory shifts;
    EXPECT_TRUE(ApplySemitoneShift(model, drums, 12, false, shifts).Done);
    EXPECT_EQ(Data(2)[0].Note, 40);
    EXPECT_TRUE(shifts.Empty());
}

// Having nothing to shift counts as done, not as failure, but must not leave an entry, or the next
// undo would appear to do nothing.
TEST_F(CopyOpsPaste, ApplyToSelectionWithoutNotesLeavesNoHistoryEntry) {
    Data(1) = {CcEv(0, 0, 7, 100), NoteEv(480, 0, 62, 100, 96)};
    const CopySelection sel = Select(1, 1, 0, 200);
    ASSERT_EQ(sel.SelectedNotes(), 0);
    EXPECT_TRUE(ApplySemitoneShift(model, sel, 12, false, history).Done);
    EXPECT_TRUE(history.Empty());
    EXPECT_TRUE(T(1).UndoData.empty());

    // The same call on a real note shifts 62 to 74 and adds exactly one entry, so the empty
    // history above was due to the missing notes.
    const CopySelection notes = Select(1, 1, 400, 600);
    EXPECT_TRUE(ApplySemitoneShift(model, notes, 12, false, history).Done);
    EXPECT_EQ(Data(1)[1].Note, 74);
    EXPECT_EQ(history.Size(), 1u);
}

TEST_F(CopyOpsPaste, UndoRestoresTheLastPasteFirstAndThenNothing) {
    const std::string track1 = Events(1), track2 = Events(2);
    CopySelection sel = Select(1, 1, 0, 200);
    ASSERT_TRUE(PasteSelection(model, sel, To(sel, 2, 1536), history).Done);
    // The state between the two pastes, needed to see that the first undo takes back one action
    // and not both.
    const std::string afterFirst = Events(2);
    // Selected again because the paste has changed the song and clears the flags of the events it
    // handled.
    sel = Select(1, 1, 0, 200);
    ASSERT_TRUE(PasteSelection(model, sel, To(sel, 1, 1920), history).Done);
    ASSERT_EQ(history.Size(), 2u);

    ASSERT_TRUE(UndoLastCopyAction(model, history));
    EXPECT_EQ(Events(1), track1); // the second paste went into track 1
    EXPECT_EQ(Events(2), afterFirst);
    ASSERT_TRUE(UndoLastCopyAction(model, history));
    EXPECT_EQ(Events(2), track2);
    // An empty history returns false and must leave the tracks alone, as the two checks after it
    // confirm.
    EXPECT_FALSE(UndoLastCopyAction(model, history));
    EXPECT_EQ(Events(1), track1);
    EXPECT_EQ(Events(2), track2);
}

TEST_F(CopyOpsPaste, MovingOntoTheNextTrackIsUndoneWhole) {
    // Track 2 receives track 1's events and gives its own to track 3 in one move: one undo
    // gives every track back as it was before the move.
    Tracks({0, 5, 6});
    Data(3) = {NoteEv(2000, 6, 50, 100, 96)};
    const std::string before = Events(1) + '|' + Events(2) + '|' + Events(3);
    // Time1 is 400 and the target 1200, so each event moves by 800 ticks and one track down: 480
    // becomes 1280 and 600 becomes 1400. The notes at 0 and 1000 are outside the frame and stay
    // where they are.
    const CopySelection sel = Select(1, 2, 400, 700);
    PasteOptions o = To(sel, 2, 1200);
    o.Action = CopyAction::Move;
    ASSERT_TRUE(PasteSelection(model, sel, o, history).Done);
    EXPECT_EQ(Events(1), "0:60 ");
    // Track 2 is source and destination at once; its own selected notes must leave without taking
    // the note that arrives from track 1 with them.
    EXPECT_EQ(Events(2), "1000:72 1280:62 ");
    EXPECT_EQ(Events(3), "1280:70 1400:71 2000:50 ");
    ASSERT_TRUE(UndoLastCopyAction(model, history));
    EXPECT_EQ(Events(1) + '|' + Events(2) + '|' + Events(3), before);
}

TEST_F(CopyOpsPaste, DeleteRemovesOnlyTheTickedTracksSelectedEvents) {
    CopySelection sel = Select(1, 2, 400, 700);
    ASSERT_EQ(sel.Tracks.size(), 2u);
    // Tracks is indexed from 0 within the selection, so this unticks song track 2. Its events are
    // still flagged as selected, but the missing tick protects them.
    sel.Tracks[1].Ticked = false;
    ASSERT_TRUE(DeleteSelection(model, sel, history).Done);
    EXPECT_EQ(Events(1), "0:60 ");
    EXPECT_EQ(Events(2), "480:70 600:71 1000:72 ");
    // An entry lists the song tracks the action changed, counted from 1; the unticked track is not
    // among them.
    EXPECT_EQ(history.Last(), std::vector<uint8_t>{1});
}

TEST_F(CopyOpsPaste, InsertIntoAllTracksLeavesLayerTracksAlone) {
    Tracks({0, 5, 40});
    // Only tracks up to this count take part in inserting into all tracks. The note at 900 on
    // track 3 lies behind the insert point and would otherwise move too.
    Song().NumMidiTracks = 2; // track 3 is a layer
    Data(3) = {NoteEv(900, 40, 60, 100, 96)};
    const CopySelection sel = Select(1, 1, 0, 200);
    PasteOptions o = To(sel, 1, 480);
    o.Insert = o.AllTracks = true;
    o.MoveAmount = 96;
    ASSERT_TRUE(PasteSelection(model, sel, o, history).Done);
    EXPECT_EQ(Events(2), "576:70 696:71 1096:72 ");
    EXPECT_EQ(Events(3), "900:60 ");
    EXPECT_TRUE(T(3).UndoData.empty());
    // Track 2 received no copy but its events were shifted by 96, so it belongs to the same undo
    // entry as track 1.
    EXPECT_EQ(history.Last(), (std::vector<uint8_t>{1, 2}));
}

TEST_F(CopyOpsPaste, EveryOperationIsRefusedWhileASongRenders) {
    const std::string before = Events(1) + '|' + Events(2);
    CopySelection sel = Select(1, 2, 0, 700);
    // Selecting happens before the render starts; from here on each of the three operations has to
    // refuse, keep the events and add nothing to the history.
    state.render = true;
    EXPECT_FALSE(PasteSelection(model, sel, To(sel, 1, 960), history).Done);
    EXPECT_FALSE(DeleteSelection(model, sel, history).Done);
    EXPECT_FALSE(ApplySemitoneShift(model, sel, 5, true, history).Done);
    EXPECT_EQ(Events(1) + '|' + Events(2), before);
    EXPECT_TRUE(history.Empty());
}

TEST_F(CopyOps, SelectionGrowsToTheLastNoteEndAndCountsPerTrack) {
    Tracks({0, 1});
    // The note lasts until 500, beyond the requested end of 200. The end moves to 500, which
    // brings in the controller at 450 although it lies outside the original frame.
    Data(1) = {NoteEv(0, 0, 60, 100, 500), CcEv(100, 0, 7, 90), CcEv(450, 0, 10, 64)};
    Data(2) = {CcEv(100, 1, 7, 90)};
    const CopySelection sel = Select(1, 2, 0, 200);
    EXPECT_EQ(sel.Time2, 500);
    ASSERT_EQ(sel.Tracks.size(), 2u);
    EXPECT_EQ(sel.TrackText(0), "01 (3 events, 1 notes)"); // the pan at 450 joins
    EXPECT_EQ(sel.TrackText(1), "02 (1 events, 0 notes)");
    EventKindShow noVolume;
    // Controller kinds begin at index 4, so 4 + 7 addresses controller 7.
    noVolume.Set(4 + 7, false); // the volume controller
    CopySelection again = sel;
    // Selecting again replaces the earlier result. Track 1 keeps the note and the pan; track 2 has
    // nothing left to show and loses its tick.
    SelectEventsInFrame(again, noVolume, true);
    EXPECT_EQ(again.TrackText(0), "01 (2 events, 1 notes)");
    EXPECT_FALSE(again.Tracks[1].Ticked);
}

TEST_F(CopyOps, GetMoveAmountCarriesTicksIntoBeatsAndBeatsIntoBars) {
    Tracks({0});
    struct Case {
        int32_t timeTo;
        int bars, beats, ticks;
        int32_t expected;
    };
    // 4/4 at 96 ticks a beat, beats spin maximum 5.
    const Case cases[] = {
        {0, 1, 0, 0, 384},   // one bar
        {0, 0, 2, 0, 192},   // two beats
        {722, 0, 0, 60, 60}, // bar 2, beat 4, tick 50: the ticks carry into a beat and a bar
        {384, 0, 4, 0, 384}, // beat 1 + 4 = 5: a whole bar
        {0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetMoveAmount(Io(), c.timeTo, c.bars, c.beats, c.ticks, 5), c.expected)
            << c.timeTo << " +" << c.bars << "/" << c.beats << "/" << c.ticks;
}

TEST_F(CopyOps, BarRulerMarksEveryBarAfterTheFirstSignatureChange) {
    Tracks({0});
    Io().PPQN = 96;
    Io().BarSize = 4;
    Io().BeatSize = 4;
    TBarsBeats first, second;
    // Two bars of 4 * 96 = 384 ticks lead up to 768, so the 3/4 signature starts at bar 3, and its
    // bars are 3 * 96 = 288 ticks long.
    second.When = 768;
    second.BarNr = 3;
    second.BeatsPerBar = 3;
    Io().TimeSignature = {first, second};
    Io().MultipleTimeSignatures = true;
    const double tickWidth = 16.0 / 96;
    // The width is given in pixels: 2000 ticks at 16 / 96 pixels each, cut to 333.
    const BarDaraArr bars = BuildBarRuler(Io(), int32_t(2000 * tickWidth), tickWidth);
    ASSERT_GE(bars.size(), 5u);
    EXPECT_EQ(bars[0].When, 0);
    EXPECT_TRUE(bars[0].NewDiv);
    EXPECT_EQ(bars[1].When, 384);
    EXPECT_FALSE(bars[1].NewDiv);
    EXPECT_EQ(bars[1].NumBeats, 4);
    // From the change on, each bar is flagged as a new division, not just the bar where the
    // signature changes; before it only the first bar is.
    for (size_t i = 2; i < bars.size(); ++i) {
        EXPECT_EQ(bars[i].When, 768 + int32_t(i - 2) * 288) << i;
        EXPECT_EQ(bars[i].NumBeats, 3) << i;
        EXPECT_TRUE(bars[i].NewDiv) << i;
        EXPECT_EQ(bars[i].XPos, int32_t(std::nearbyint(bars[i].When * tickWidth))) << i;
    }
    // The last bar has no successor to measure, so it is drawn as wide as the one before it. The
    // division by 3 comes first because whole pixels per beat are added, which drops a remainder.
    EXPECT_EQ(RulerWidth(bars),
              bars.back().XPos + 3 * ((bars.back().XPos - bars[bars.size() - 2].XPos) / 3));
}

TEST_F(CopyOps, BarRulerEndsOnSongsWhoseBeatsNoLongerAdd) {
    Tracks({0});
    Io().PPQN = 1;
    Io().BeatSize = 255; // a beat of 4/255 ticks: the 32-bit sum stops growing long before
    // At one pixel a tick the requested width is 2147483647 ticks, which a stalled sum cannot
    // reach. Building must therefore end on some other condition, and still return the bars found
    // so far.
    const BarDaraArr bars = BuildBarRuler(Io(), INT32_MAX, 1.0);
    EXPECT_FALSE(bars.empty());
}

TEST_F(CopyOps, TwoTracksCopiedToBarNineReachTheSavedFile) {
    // The saved file is checked through an external program, so the test is skipped where that is
    // absent.
    if (!HaveTool("midicsv")) GTEST_SKIP() << "midicsv is not installed";
    SmfTrack conductor, a, b, c, d;
    conductor.Tempo(0, 500000).EndOfTrack();
    // Times are deltas: the first note sounds from 768 to 864 and the second from 864 to 960, both
    // within bar 3.
    a.NoteOn(768, 0, 60, 100).NoteOff(96, 0, 60).NoteOn(0, 0, 62, 100).NoteOff(96, 0, 62);
    a.EndOfTrack();
    b.NoteOn(960, 1, 48, 90).Controller(0, 1, 10, 30).NoteOff(96, 1, 48).EndOfTrack();
    c.NoteOn(0, 2, 72, 80).NoteOff(96, 2, 72).NoteOn(3072 - 96, 2, 74, 80).NoteOff(96, 2, 74);
    c.EndOfTrack();
    d.NoteOn(0, 3, 36, 80).NoteOff(96, 3, 36).EndOfTrack();
    const Bytes bytes = SmfFile(1, 96, {conductor, a, b, c, d});
    MemoryByteSource source(bytes);
    ASSERT_TRUE(Io().ReadFrom(source, "song.mid", true));
    // The tracks are found by channel, so the test does not depend on whether the tempo track
    // takes a place of its own in the song.
    int first = 0;
    for (int t = 1; t <= Song().NumMidiTracks && !first; ++t)
        if (T(t).MidiChnl == 0) first = t;
    ASSERT_GT(first, 0);
    // The paste below counts on the instrument tracks being neighbours, in the file's order.
    ASSERT_EQ(T(first + 2).MidiChnl, 2);

    // Bar 3 of the first two instrument tracks onto bar 9 of the next two.
    const CopySelection sel = Select(first, first + 1, 768, 1152);
    // Bar 9 starts at 8 * 384 = 3072, so everything moves by 2304: 768 becomes 3072, 864 becomes
    // 3168 and 960 becomes 3264.
    ASSERT_TRUE(PasteSelection(model, sel, To(sel, first + 2, 3072), history).Done);
    std::string name = (std::filesystem::temp_directory_path() / "copied.mid").string();
    ASSERT_TRUE(Io().SaveFile(name, false, false, false));
    std::vector<std::string> lines;
    std::istringstream csv(test::Run("midicsv '" + name + "'"));
    // Keeps channel events only, recognised by the _c in their names, from the two destination
    // tracks on, and strips the leading track number.
    for (std::string line; std::getline(csv, line);)
        if (line.find("_c,") != std::string::npos &&
            std::stoi(line.substr(0, line.find(','))) >= first + 2)
            lines.push_back(line.substr(line.find(',') + 2));
    // The copies carry channels 2 and 3 instead of 0 and 1. At 3072 the track's own note precedes
    // the copy, and at 3168 the new note is written before the two note-offs of the same tick.
    const std::vector<std::string> expected = {
        "0, Note_on_c, 2, 72, 80",     "96, Note_off_c, 2, 72, 0",    "3072, Note_on_c, 2, 74, 80",
        "3072, Note_on_c, 2, 60, 100", "3168, Note_on_c, 2, 62, 100", "3168, Note_off_c, 2, 74, 0",
        "3168, Note_off_c, 2, 60, 0",  "3264, Note_off_c, 2, 62, 0",  "0, Note_on_c, 3, 36, 80",
        "96, Note_off_c, 3, 36, 0",    "3264, Note_on_c, 3, 48, 90",  "3264, Control_c, 3, 10, 30",
        "3360, Note_off_c, 3, 48, 0",
    };
    EXPECT_EQ(lines, expected);
}

} // namespace
} // namespace tv::test
