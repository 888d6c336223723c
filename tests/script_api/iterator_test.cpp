// RMidiData: positioning and walking, the write rules, deletion and the re-sort that applies
// the changes, and the edit gate.
#include "options/script/api_midi_data.h"
#include "tests/script_api/script_api_fixture.h"

namespace tv::test {
namespace {

using Lines = std::vector<std::string>;

// Most tests place events in track 1, let a script move an RMidiData over them, and then inspect
// the track data directly. The host's lists tell which tracks were reported: edited for a changed
// track, mainChanged for a change to the open song.
class ScriptApiIterator : public ScriptApiTest {
protected:
    // Ten notes 96 ticks apart, where the event at index i has key 60 + i.
    void TenNotes() {
        Tracks({0});
        for (int i = 0; i < 10; ++i)
            T(1).Data.push_back(NoteEv(i * 96, 0, uint8_t(60 + i), 100, 48));
    }
};

TEST_F(ScriptApiIterator, WalksFromAnIndexToTheEnd) {
    TenNotes();
    ASSERT_EQ(Run("Log(m.GetFirstEvent(1, 3));\n"
                  "for i := 1 to 7 do Log(m.GetNextEvent);\n"
                  "Log(m.Note); Log(m.Track);",
                  "var m: RMidiData; i: Integer;\n"),
              "");
    // GetFirstEvent returns how many events remain from the index on, here 10 - 3 = 7. Six steps
    // then reach index 9 and the seventh gives False. After that the iterator stands on no event,
    // so Note reads -1, but it still knows its track.
    EXPECT_EQ(log,
              (Lines{"7", "True", "True", "True", "True", "True", "True", "False", "-1", "1"}));
}

TEST_F(ScriptApiIterator, PositionsThatDoNotExistGiveNothing) {
    TenNotes();
    // Track 0 stands for the selected track, and a selection of 0 means there is none. For a valid
    // position the result is the count from the index to the end, so index 9 of ten events gives 1
    // and index 10 gives 0.
    struct Case {
        const char* call;
        int selected;
        const char* result;
    } cases[] = {
        {"m.GetFirstEvent(0, 0)", 0, "0"},  // no selected track
        {"m.GetFirstEvent(0, 0)", 1, "10"}, // the selected track
        {"m.GetFirstEvent(2, 0)", 1, "0"},  // beyond the track count
        {"m.GetFirstEvent(-1, 0)", 1, "0"}, {"m.GetFirstEvent(1, 10)", 1, "0"},
        {"m.GetFirstEvent(1, -1)", 1, "0"}, {"m.GetFirstEvent(1, 9)", 1, "1"},
    };
    for (const Case& c : cases) {
        host.selected = c.selected;
        ASSERT_EQ(Run(std::string("Log(") + c.call + "); Log(m.Velocity);", "var m: RMidiData;\n"),
                  "");
        EXPECT_EQ(log.at(0), c.result) << c.call << " selected " << c.selected;
        // A failed positioning is not a script error: fields can still be read and give -1.
        EXPECT_EQ(log.at(1), std::string(c.result) == "0" ? "-1" : "100") << c.call;
    }
}

TEST_F(ScriptApiIterator, BarBeatAndTicksFollowTheEvent) {
    Track1({NoteEv(0, 0, 60, 100, 10), NoteEv(4 * 96 + 96 + 5, 0, 62, 100, 10)});
    Io().PPQN = 96;
    ASSERT_EQ(Run("m.GetFirstEvent(1, 1); Log(m.Bar); Log(m.Beat); Log(m.Ticks);"
                  "Log(m.AbsTickTime);",
                  "var m: RMidiData;\n"),
              "");
    // At 96 ticks per beat and four beats per bar, tick 485 is 384 + 96 + 5: one full bar, one
    // full beat and 5 ticks. Bars and beats count from 1, ticks from 0.
    EXPECT_EQ(log, (Lines{"2", "2", "5", "485"}));
}

// Each field read and written on each kind of event: what it reads, and what the event holds
// after the write of a value (unchanged when the write is refused).
TEST_F(ScriptApiIterator, WriteRules) {
    // A row with equal readBefore and readAfter describes a refused write, so a new row must write
    // a value different from the old one or it will be taken as refused. A field that does not fit
    // the event reads -1, except PitchWheel, which reads 0. CValue and Note work on several kinds:
    // on a note CValue is the velocity, and on a controller Note is the controller number.
    struct Case {
        TrackDataRec event;
        const char* field;
        int value;
        int readBefore;
        int readAfter;
    } cases[] = {
        {NoteEv(0, 0, 60, 100, 48), "Velocity", 33, 100, 33},
        {NoteEv(0, 0, 60, 100, 48), "Velocity", 200, 100, 100},
        {NoteEv(0, 0, 60, 100, 48), "Velocity", -1, 100, 100},
        {CcEv(0, 0, 7, 90), "Velocity", 33, -1, -1},
        {CcEv(0, 0, 7, 90), "CValue", 33, 90, 33},
        {CcEv(0, 0, 7, 90), "CValue", 128, 90, 90},
        {NoteEv(0, 0, 60, 100, 48), "CValue", 5, 100, 5},
        {NoteEv(0, 0, 60, 100, 48), "Note", 61, 60, 61},
        {NoteEv(0, 0, 60, 100, 48), "Note", 128, 60, 60},
        {CcEv(0, 0, 7, 90), "Note", 8, 7, 7},
        {Ev(0, kChannelPressure, 0, 40, 0), "Note", 41, 40, 41},
        {PcEv(0, 0, 5), "MidiProg", 0, 5, 0},
        {NoteEv(0, 0, 60, 100, 48), "MidiProg", 0, -1, -1},
        {NoteEv(0, 0, 60, 100, 48), "Length", 96, 48, 96},
        {CcEv(0, 0, 7, 90), "Length", 96, -1, -1},
        {TempoEv(0, 500000), "Tempo", 400000, 500000, 400000},
        {NoteEv(0, 0, 60, 100, 48), "Tempo", 400000, -1, -1},
        {BendEv(0, 0, 100), "PitchWheel", -8192, 100, -8192},
        {BendEv(0, 0, 100), "PitchWheel", 8192, 100, 100},
        {NoteEv(0, 0, 60, 100, 48), "PitchWheel", 5, 0, 0},
    };
    for (const Case& c : cases) {
        Track1({c.event});
        // For pitch bends the value is put in Tempo as well as in Pointr before the script reads
        // it.
        if (c.event.Ctrl == kPitchBend) T(1).Data[0].Tempo = int32_t(c.event.Pointr);
        // The host's list grows with each accepted write, so it is emptied to let the check below
        // count this row alone.
        host.mainChanged.clear();
        const std::string f = std::string("m.") + c.field;
        ASSERT_EQ(Run("m.GetFirstEvent(1, 0); Log(" + f + "); " + f +
                          " := " + std::to_string(c.value) + "; Log(" + f + ");",
                      "var m: RMidiData;\n"),
                  "");
        EXPECT_EQ(log, (Lines{std::to_string(c.readBefore), std::to_string(c.readAfter)}))
            << c.field << " := " << c.value;
        const bool accepted = c.readBefore != c.readAfter;
        // A refused write must also leave the song unmarked, otherwise a script that changed
        // nothing would make it look modified.
        EXPECT_EQ(host.mainChanged.size(), accepted ? 1u : 0u) << c.field << " := " << c.value;
    }
}

TEST_F(ScriptApiIterator, PitchWheelWritesTheBytesTheFileKeeps) {
    Track1({BendEv(0, 0, 0)});
    ASSERT_EQ(Run("m.GetFirstEvent(1, 0); m.PitchWheel := 8191;", "var m: RMidiData;\n"), "");
    // The wheel value is stored with 8192 added, in two 7-bit halves: 8191 + 8192 = 16383, or
    // 0x3FFF, which fills both bytes with 0x7F.
    EXPECT_EQ(T(1).Data[0].Note, 0x7F);
    EXPECT_EQ(T(1).Data[0].Vel, 0x7F);
}

TEST_F(ScriptApiIterator, ProgramNoteAlsoSetsTheTrackAndProgramEntryPresets) {
    Track1({PcEv(0, 0, 5), PcEv(10, 0, 6)});
    T(1).Data[0].Pointr = 0;
    T(1).Data[1].Pointr = 7; // no such program entry
    // There is one program entry, so Pointr 0 is valid and Pointr 7 lies outside. The second write
    // must therefore change the track's preset to 41 without touching Progs, which keeps the 40 of
    // the first write.
    T(1).Progs.resize(1);
    ASSERT_EQ(Run("m.GetFirstEvent(1, 0); m.Note := 40; m.GetNextEvent; m.Note := 41;",
                  "var m: RMidiData;\n"),
              "");
    EXPECT_EQ(T(1).DefPreset, 41);
    EXPECT_EQ(T(1).Progs[0].DefPreset, 40);
    EXPECT_EQ(T(1).Progs[0].ArrPreset, 40);
}

TEST_F(ScriptApiIterator, EarlierTimesResortStablyWhenTheIteratorEnds) {
    // a program change and a note at one tick keep their order after the re-sort
    Track1({PcEv(0, 0, 1), NoteEv(0, 0, 60, 100, 10), NoteEv(50, 0, 61, 100, 10), PcEv(60, 0, 2),
            NoteEv(60, 0, 62, 100, 10), NoteEv(100, 0, 63, 100, 10)});
    // The script never calls UpdateTrack, so the changes are applied as the iterator ends. The
    // moved events join the end of their new tick: the note at 100 goes behind the two events at
    // 60, and the note at 50 behind the two at 0. Were a note to pass the program change at its
    // tick, it would sound with the old program.
    ASSERT_EQ(Run("m.GetFirstEvent(1, 5); m.AbsTickTime := 60;"
                  "m.GetFirstEvent(1, 2); m.AbsTickTime := 0;",
                  "var m: RMidiData;\n"),
              "");
    std::vector<std::pair<int, int>> order;
    for (const TrackDataRec& ev : T(1).Data)
        order.push_back({ev.When, ev.Note});
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{
                         {0, 1}, {0, 60}, {0, 61}, {60, 2}, {60, 62}, {60, 63}}));
}

TEST_F(ScriptApiIterator, ManyEventsOfOneTickKeepTheirOrder) {
    // enough events for a sort that is not stable to mix them
    Tracks({0});
    // Events 0 to 49 fall on tick 0 and 50 to 99 on tick 1, alternating program changes and notes.
    // Both kinds carry i in Note, so steadily rising values prove that the order was kept. The
    // added note has 127, which none of the others use.
    for (int i = 0; i < 100; ++i)
        T(1).Data.push_back(i % 2 ? NoteEv(i / 50, 0, uint8_t(i), 100, 1)
                                  : PcEv(i / 50, 0, uint8_t(i)));
    T(1).Data.push_back(NoteEv(50, 0, 127, 100, 1));
    ASSERT_EQ(Run("m.GetFirstEvent(1, 100); m.AbsTickTime := 0;", "var m: RMidiData;\n"), "");
    ASSERT_EQ(T(1).Data.size(), 101u);
    int previous = -1;
    for (size_t i = 0; i < 101; ++i) {
        const TrackDataRec& ev = T(1).Data[i];
        if (ev.Note == 127) {
            EXPECT_EQ(i, 50u); // behind the events of tick 0 it joined
            continue;
        }
        EXPECT_GT(int(ev.Note), previous) << i;
        previous = ev.Note;
    }
}

TEST_F(ScriptApiIterator, DeleteEventRemovesTheEventAtUpdateTrack) {
    Track1({NoteEv(0, 0, 60, 100, 10), NoteEv(10, 0, 61, 100, 10), NoteEv(20, 0, 62, 100, 10)});
    ASSERT_EQ(Run("Log(m.DeleteEvent); m.GetFirstEvent(1, 1); Log(m.DeleteEvent);"
                  "Log(GetNumTracks); m.UpdateTrack; Log(m.GetFirstEvent(1, 0));",
                  "var m: RMidiData;\n"),
              "");
    // The first DeleteEvent has no event to work on and returns 0, the second returns 1. After
    // UpdateTrack, two of the three events are left to walk.
    EXPECT_EQ(log, (Lines{"0", "1", "1", "2"}));
    ASSERT_EQ(T(1).Data.size(), 2u);
    EXPECT_EQ(T(1).Data[1].Note, 62);
    EXPECT_EQ(host.mainChanged, (std::vector<int>{1}));
}

TEST_F(ScriptApiIterator, OwnFileChangesMarkTheFileNotTheOpenSong) {
    Track1({NoteEv(0, 0, 60, 100, 10)});
    // With a file of the script's own loaded, the change sets ScriptMidiChanged and mainChanged
    // stays empty. The track is still reported in edited, as it would be for the open song.
    run.ScriptMidiLoaded = true;
    run.ScriptMidiIO = std::make_unique<TMidiIO>();
    ASSERT_EQ(Run("m.GetFirstEvent(1, 0); m.Velocity := 1;", "var m: RMidiData;\n"), "");
    EXPECT_TRUE(context.ScriptMidiChanged);
    EXPECT_TRUE(host.mainChanged.empty());
    EXPECT_EQ(host.edited, (std::vector<int>{1}));
}

TEST_F(ScriptApiIterator, ClosedEditGateRefusesWritesAndKeepsTheOrder) {
    Track1({NoteEv(0, 0, 60, 100, 10), NoteEv(10, 0, 61, 100, 10)});
    // A closed gate does not stop the script: assignments have no effect, DeleteEvent returns 0
    // and the run ends without an error. The event keeps tick 10, so there is nothing to re-sort
    // either.
    host.mayEdit = false;
    ASSERT_EQ(Run("m.GetFirstEvent(1, 1); m.AbsTickTime := 0; m.Velocity := 1;"
                  "Log(m.DeleteEvent); m.UpdateTrack;",
                  "var m: RMidiData;\n"),
              "");
    EXPECT_EQ(log, (Lines{"0"}));
    EXPECT_EQ(T(1).Data[1].When, 10);
    EXPECT_EQ(T(1).Data[1].Vel, 100);
    EXPECT_TRUE(host.edited.empty());
}

TEST_F(ScriptApiIterator, ControllerTestsMatchTheirNumbers) {
    // Controller 69 is a pedal with another number, and the note has key 64. The note shows that
    // the test looks at the kind of event and not just at the number it holds.
    Track1({CcEv(0, 0, 64, 127), CcEv(0, 0, 69, 127), NoteEv(0, 0, 64, 1, 1)});
    ASSERT_EQ(Run("m.GetFirstEvent(1, 0); Log(m.IsCHoldPedal); Log(m.IsController);"
                  "Log(m.CType); m.GetNextEvent; Log(m.IsCHoldPedal); m.GetNextEvent;"
                  "Log(m.IsCHoldPedal); Log(m.IsNote); Log(m.Channel);",
                  "var m: RMidiData;\n"),
              "");
    EXPECT_EQ(log, (Lines{"True", "True", "64", "False", "False", "True", "0"}));
    // no test for 3, 6, 9 and 69
    for (const char* name : {"IsCUndef3", "IsCDataEntry1", "IsCUndef9", "IsCHoldPedal2"})
        EXPECT_NE(Run(std::string("Log(m.") + name + ");", "var m: RMidiData;\n"), "") << name;
}

} // namespace
} // namespace tv::test
