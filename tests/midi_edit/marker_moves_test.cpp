// Moving and removing markers: the list order, the marker meta event, the change flags and the
// observers.
#include "core/markers.h"
#include "editors/midi/marker_moves.h"
#include "tests/midi_edit/edit_fixture.h"

namespace tv::test {
namespace {

// Checks MoveMarker and RemoveMarker on the song's marker list and on the track events behind meta
// markers. The model is built on the fixture's host with its own Flags counter, so a test can tell
// which side was reported: meta markers show up in midiChanged, user markers in arrChanged.
// Subscribed callbacks record the moves and removals told to observers.
class MidiEditModelMarkers : public MidiEditTest {
protected:
    class Flags : public EditFlagsHost {
    public:
        void ArrHasChanged() override { ++arrChanged; }
        int arrChanged = 0;
    } flags;
    // The base fixture is constructed first, so host can be copied here. flags is declared before
    // the model and therefore outlives it.
    MidiEditModel markerModel{[this] {
        MidiEditHost h = host;
        h.Flags = &flags;
        return h;
    }()};
};

TEST_F(MidiEditModelMarkers, MetaMarkerMovesItsEventAndKeepsTheTrackInOrder) {
    Tracks({0});
    Data(1) = {MetaEv(0, 6, 0), NoteEv(5, 0, 60, 1, 1), MetaEv(10, 6, 1), NoteEv(20, 0, 60, 1, 1)};
    AddMarker("a", 0, mrtMetaEvent, 1);
    AddMarker("b", 10, mrtMetaEvent, 1);
    int moved = 0;
    Hooks().Views.Markers.Subscribe({{}, [&] { ++moved; }, {}});
    // With index -1 the marker is found by its old tick, 10. Its event then passes the note at 20
    // and becomes the last of the track, still pointing at text 1.
    ASSERT_TRUE(MoveMarker(markerModel, -1, 30, 10));
    EXPECT_EQ(Ticks(1), (std::vector<int32_t>{0, 5, 20, 30}));
    EXPECT_EQ(Data(1)[3].Pointr, 1u);
    EXPECT_EQ(Song().Markers[1]->When, 30);
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(midiChanged, std::vector<bool>{true});
    // With sorting on the list follows the new tick.
    ASSERT_TRUE(MoveMarker(markerModel, 1, 1, 30));
    EXPECT_EQ(Song().Markers[0]->Txt, "a");
    // Moving "a" from 0 to 2 takes it past "b" at 1, so the two swap places in the list.
    ASSERT_TRUE(MoveMarker(markerModel, 0, 2, 0));
    EXPECT_EQ(Song().Markers[0]->Txt, "b");
    EXPECT_EQ(Ticks(1), (std::vector<int32_t>{1, 2, 5, 20}));
}

TEST_F(MidiEditModelMarkers, UserMarkerMarksTheArrangementAndRemovalTellsTheLists) {
    Tracks({0});
    AddMarker("start", 0, mrtStart, 0);
    AddMarker("user", 40, mrtUser, 0);
    ASSERT_TRUE(MoveMarker(markerModel, 1, 50, 40));
    EXPECT_EQ(flags.arrChanged, 1);
    EXPECT_TRUE(midiChanged.empty());
    std::vector<size_t> removed;
    Hooks().Views.Markers.Subscribe({{}, {}, [&](size_t i) { removed.push_back(i); }});
    EXPECT_FALSE(RemoveMarker(markerModel, 0)); // the song start stays
    ASSERT_TRUE(RemoveMarker(markerModel, 1));
    EXPECT_EQ(removed, std::vector<size_t>{1});
    EXPECT_EQ(Song().Markers.size(), 1u);
    // One count from the move and one from the removal; the refused removal of the start marker
    // added none.
    EXPECT_EQ(flags.arrChanged, 2);
}

TEST_F(MidiEditModelMarkers, RemovingAMetaMarkerKeepsItsEvent) {
    Tracks({0});
    Data(1) = {MetaEv(10, 6, 0)};
    AddMarker("m", 10, mrtMetaEvent, 1);
    ASSERT_TRUE(RemoveMarker(markerModel, 0));
    EXPECT_EQ(Data(1).size(), 1u);
    EXPECT_EQ(midiChanged, std::vector<bool>{true});
}

TEST_F(MidiEditModelMarkers, MetaMarkerStaysWhileARenderExists) {
    Tracks({0});
    Data(1) = {MetaEv(10, 6, 0)};
    AddMarker("m", 10, mrtMetaEvent, 1);
    state.render = true;
    // A refused move must leave both the marker and its event at tick 10.
    EXPECT_FALSE(MoveMarker(markerModel, 0, 20, 10));
    EXPECT_EQ(Song().Markers[0]->When, 10);
    EXPECT_EQ(Data(1)[0].When, 10);
}

} // namespace
} // namespace tv::test
