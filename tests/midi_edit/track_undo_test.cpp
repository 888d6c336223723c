// The track undo store and when undo makes the song count as unchanged.
#include "editors/midi/event_commands.h"
#include "editors/midi/track_undo.h"
#include "tests/midi_edit/edit_fixture.h"

namespace tv::test {
namespace {

class MidiEditModelUndo : public MidiEditTest {};

TEST_F(MidiEditModelUndo, UndoRestoresTheStepWithItsSelection) {
    Tracks({0});
    EXPECT_FALSE(CreateUndoData(model, 1)); // no events: no step
    Data(1) = {NoteEv(0, 0, 60, 1, 1), NoteEv(10, 0, 61, 1, 1), NoteEv(20, 0, 62, 1, 1)};
    Data(1)[1].Selected = true;
    Data(1)[2].Selected = true;
    ASSERT_TRUE(CreateUndoData(model, 1));
    const TrackEvents saved = Data(1);
    Data(1).clear();
    model.InsertEvent(1, NoteEv(5, 0, 70, 1, 1), false);
    ASSERT_TRUE(UndoTrack(model, 1));
    EXPECT_EQ(Ticks(1), (std::vector<int32_t>{0, 10, 20}));
    EXPECT_EQ(T(1).SelNote.EventNr, 1);
    EXPECT_EQ(T(1).NumNotes, 3);
    EXPECT_TRUE(T(1).UndoData.empty());
    EXPECT_EQ(views.depths, (std::vector<std::pair<int, int>>{{1, 1}, {1, 0}}));
    EXPECT_FALSE(UndoTrack(model, 1)); // nothing left
}

TEST_F(MidiEditModelUndo, SongCountsUnchangedOnlyWithoutStepsAndUnsteppedChanges) {
    Tracks({0, 0});
    Data(1) = {NoteEv(0, 0, 60, 1, 1)};
    Data(2) = {NoteEv(0, 0, 60, 1, 1)};
    CreateUndoData(model, 1);
    CreateUndoData(model, 2);
    ASSERT_TRUE(UndoTrack(model, 1));
    EXPECT_TRUE(midiChanged.empty()); // track 2 still holds a step
    ASSERT_TRUE(UndoTrack(model, 2));
    EXPECT_EQ(midiChanged, std::vector<bool>{false});

    // A new event without a step, then a note edit with one: undoing the edit keeps the song
    // changed, until the next save or open.
    midiChanged.clear();
    model.InsertEvent(1, NoteEv(5, 0, 61, 1, 1), false);
    model.MidiChanged(false);
    EventEditValues v;
    v.Note = 62;
    v.Vel = 1;
    v.Length = 1;
    ASSERT_TRUE(ApplyEventEdit(model, model.Ref(1, 0), v));
    ASSERT_TRUE(UndoTrack(model, 1));
    EXPECT_EQ(midiChanged, (std::vector<bool>{true, true}));
    model.SavedOrOpened();
    CreateUndoData(model, 1);
    ASSERT_TRUE(UndoTrack(model, 1));
    EXPECT_EQ(midiChanged.back(), false);
}

TEST_F(MidiEditModelUndo, RemoveDropsTheNewestStepWithoutRestoring) {
    Tracks({0});
    Data(1) = {NoteEv(0, 0, 60, 1, 1)};
    CreateUndoData(model, 1);
    Data(1)[0].When = 5;
    CreateUndoData(model, 1);
    RemoveUndoData(model, 1);
    ASSERT_EQ(T(1).UndoData.size(), 1u);
    EXPECT_EQ(T(1).UndoData[0].Events()[0].When, 0);
    EXPECT_EQ(Data(1)[0].When, 5);
}

TEST_F(MidiEditModelUndo, StepsShareTheBlocksAnEditLeftAlone) {
    Tracks({0});
    for (int i = 0; i < 5000; ++i) // five blocks
        Data(1).push_back(NoteEv(i * 10, 0, uint8_t(60 + i % 12), 100, 5));
    model.Refresh(1, -1);
    const TrackEvents original = Data(1);
    ASSERT_TRUE(CreateUndoData(model, 1));
    Data(1)[2500].When += 25; // past its two neighbours, inside the third block
    ASSERT_EQ(model.RepositionEvent(1, 2500, false), 2502);
    const TrackEvents moved = Data(1);
    ASSERT_TRUE(CreateUndoData(model, 1));
    const std::vector<UndoSnapshot>& steps = T(1).UndoData;
    EXPECT_EQ(steps[1].SharedBlocks(steps[0]), 4u);
    Data(1).erase(Data(1).begin(), Data(1).begin() + 100); // an edit that shifts every block
    ASSERT_TRUE(UndoTrack(model, 1));
    EXPECT_EQ(Data(1), moved);
    ASSERT_TRUE(UndoTrack(model, 1));
    EXPECT_EQ(Data(1), original);
}

} // namespace
} // namespace tv::test
