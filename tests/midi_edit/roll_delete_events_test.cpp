// "Delete Events": the selected events of the ticked kinds go, with the current-controller rule;
// everything else loses its selection.
#include "editors/midi/kind_delete.h"
#include "editors/midi/track_undo.h"
#include "tests/midi_edit/edit_fixture.h"

namespace tv::test {
namespace {

// Fill sets up the same track before each delete, None gives a choice to tick single kinds in, and
// Kept shows what is left in track order.
class PianoRollDeleteEvents : public MidiEditTest {
protected:
    // A note, a program change, volume and pan controllers and a pitch wheel, all selected,
    // and an unselected note.
    void Fill() {
        Tracks({0});
        Data(1) = {PcEv(0, 0, 5),      NoteEv(0, 0, 60, 100, 10), CcEv(5, 0, 7, 90),
                   CcEv(6, 0, 10, 64), BendEv(7, 0, 100),         NoteEv(8, 0, 62, 100, 10)};
        // The sixth event, a note, stays unselected, so it must survive even when all kinds are
        // ticked.
        for (size_t i = 0; i < 5; ++i)
            Data(1)[i].Selected = true;
        // Entry 1 mirrors the program change at tick 0 with preset 5; deleting that event must
        // take the entry along. numProgs repeats the vector's size and has to be set with it.
        T(1).Progs.resize(2);
        T(1).Progs[1].When = 0;
        T(1).Progs[1].DefPreset = 5;
        T(1).numProgs = 2;
    }
    // A default DeleteKinds has kinds ticked, as the "everything" case relies on, so the flags are
    // cleared one by one here. A flag added to the struct needs clearing here too.
    static DeleteKinds None() {
        DeleteKinds k;
        k.Notes = k.Programs = k.Controllers = k.CurrentController = k.PitchWheel = k.Aftertouch =
            k.ChannelPressure = false;
        return k;
    }
    // Controllers are given as 100 plus their number, the same form as the code passed to the
    // delete: volume is 107 and pan 110. Other kinds appear as their status byte.
    std::vector<int> Kept() {
        std::vector<int> kinds;
        for (const TrackDataRec& ev : Data(1))
            kinds.push_back(ev.Ctrl == kController ? 100 + ev.Note : ev.Ctrl);
        return kinds;
    }
};

TEST_F(PianoRollDeleteEvents, DeletesTheTickedKindsOfTheSelection) {
    struct Case {
        const char* name;
        DeleteKinds kinds;
        int code;
        std::vector<int> kept;
    };
    DeleteKinds programs = None(), current = None(), fallback = None(), all;
    programs.Programs = true;
    current.CurrentController = true;
    // With both flags ticked and code 0 there is no current controller to single out, so volume
    // and pan both go.
    fallback.CurrentController = fallback.Controllers = true;
    const Case cases[] = {
        {"program changes only", programs, 0, {kNoteOn, 107, 110, kPitchBend, kNoteOn}},
        {"volume, the current controller",
         current,
         107,
         {kProgramChange, kNoteOn, 110, kPitchBend, kNoteOn}},
        {"no current controller: all controllers",
         fallback,
         0,
         {kProgramChange, kNoteOn, kPitchBend, kNoteOn}},
        {"everything", all, 0, {kNoteOn}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill();
        midiChanged.clear();
        ASSERT_EQ(DeleteSelectedKinds(model, 1, c.kinds, c.code), KindDeleteResult::Deleted);
        EXPECT_EQ(Kept(), c.kept);
        for (const TrackDataRec& ev : Data(1))
            EXPECT_FALSE(ev.Selected);
        // Deleting shifts the indices of later events, so a remembered event number could point at
        // a different event.
        EXPECT_EQ(T(1).SelNote.EventNr, -1);
        EXPECT_EQ(midiChanged, std::vector<bool>{true});
        // Undo brings back the selection as well as the events, so the same delete could be
        // repeated.
        ASSERT_TRUE(UndoTrack(model, 1));
        EXPECT_EQ(Data(1).size(), 6u);
        EXPECT_TRUE(Data(1)[0].Selected);
    }
    // The deleted program change's entry went; the track keeps one.
    Fill();
    DeleteSelectedKinds(model, 1, programs, 0);
    EXPECT_EQ(T(1).Progs.size(), 1u);
    EXPECT_EQ(T(1).numProgs, 1);
}

// No selected event is aftertouch, so the track's events stay. The user gets a message and the
// selection is cleared, but there is no undo step and no change notice.
TEST_F(PianoRollDeleteEvents, NothingDeletedClearsTheSelectionOnly) {
    Fill();
    DeleteKinds aftertouch = None();
    aftertouch.Aftertouch = true;
    EXPECT_EQ(DeleteSelectedKinds(model, 1, aftertouch, 0), KindDeleteResult::NothingDeleted);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"No events were deleted!"});
    EXPECT_EQ(Data(1).size(), 6u);
    for (const TrackDataRec& ev : Data(1))
        EXPECT_FALSE(ev.Selected);
    EXPECT_TRUE(T(1).UndoData.empty());
    EXPECT_TRUE(midiChanged.empty());

    // The call before cleared the selection, so it is set anew to show that a refused delete
    // leaves even that alone.
    Fill();
    state.render = true;
    EXPECT_EQ(DeleteSelectedKinds(model, 1, DeleteKinds{}, 0), KindDeleteResult::Refused);
    EXPECT_EQ(Data(1).size(), 6u);
    EXPECT_TRUE(Data(1)[0].Selected);
}

} // namespace
} // namespace tv::test
