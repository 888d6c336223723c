// The volume and pan controller dialogs' lists and changes, and the position fields' wrap.
#include "editors/midi/controller_lists.h"
#include "editors/midi/position_wrap.h"
#include "tests/midi_edit/edit_fixture.h"

namespace tv::test {
namespace {

// One track on channel 3 holds controllers 7, 10 and 8 around a note. At 480 ticks a beat, tick
// 1920 + 480 + 5 = 2405 is bar 2, beat 2, tick 5. Controller 8 is there because the pan list takes
// it along with controller 10.
class VolPanDialogModel : public MidiEditTest {
protected:
    void SetUp() override {
        MidiEditTest::SetUp();
        Io().PPQN = 480;
        Tracks({3});
        Data(1) = {CcEv(0, 3, 7, 100), CcEv(0, 3, 10, 20), NoteEv(480, 3, 60, 90, 10),
                   CcEv(1920 + 480 + 5, 3, 8, 70), CcEv(4000, 3, 7, 50)};
    }
};

TEST_F(VolPanDialogModel, RowsListTheKindsControllersWithTheirPositions) {
    const std::vector<ControllerRow> volume = ControllerRows(model, 1, ControllerKind::Volume);
    ASSERT_EQ(volume.size(), 2u);
    EXPECT_EQ(volume[0].Position, "0001:001:000000");
    EXPECT_EQ(volume[1].Value, 50);
    const std::vector<ControllerRow> pan = ControllerRows(model, 1, ControllerKind::Pan);
    ASSERT_EQ(pan.size(), 2u);
    EXPECT_EQ(pan[1].Position, "0002:002:000005");
    // The index counts within the track's whole event list, not among the rows: the second pan row
    // is the fourth event.
    EXPECT_EQ(pan[1].Event.Index, 3);
    EXPECT_TRUE(ControllerRows(model, 2, ControllerKind::Volume).empty());
}

TEST_F(VolPanDialogModel, ChangingKeepsTheControllerAndInsertingLandsAfterItsTick) {
    const ControllerRow balance = ControllerRows(model, 1, ControllerKind::Pan)[1];
    // Only the value changes; controller 8 does not become 10 although both are listed as pan. A
    // successful change outdates the row's reference, so the next edit needs freshly read rows.
    ASSERT_TRUE(ChangeController(model, balance.Event, 64));
    EXPECT_EQ(Data(1)[3].Note, 8);
    EXPECT_EQ(Data(1)[3].Vel, 64);
    EXPECT_EQ(Data(1)[3].When, 1920 + 480 + 5);
    EXPECT_FALSE(ChangeController(model, balance.Event, 1)); // the row went stale

    const int at = InsertController(model, 1, ControllerKind::Pan, 0, 127);
    EXPECT_EQ(at, 2); // behind both events of tick 0
    EXPECT_EQ(Data(1)[2].Note, 10);
    EXPECT_EQ(Data(1)[2].Chnl, 3);
    // The insertion at tick 0 left six events, so a second event at tick 4000 goes to index 6,
    // behind the old one.
    EXPECT_EQ(InsertController(model, 1, ControllerKind::Volume, 4000, 1), 6);
    EXPECT_EQ(Data(1)[6].Note, 7);
    // These edits mark the song as changed but put no undo step on the track.
    EXPECT_TRUE(model.ChangedWithoutStep());
    EXPECT_TRUE(T(1).UndoData.empty());

    state.render = true;
    EXPECT_EQ(InsertController(model, 1, ControllerKind::Volume, 0, 1), -1);
}

TEST(PositionWrap, BeatsAndTicksWrapIntoTheNeighbouringBeatOrBar) {
    // Bar 2 has three beats, the others four; 480 ticks a beat.
    auto beats = [](int32_t bar) { return bar == 2 ? 3 : 4; };
    struct Case {
        BarBeatTick stepped, expected;
    };
    // Beats count from 1. Beat 0 of bar 3 borrows bar 2's last beat, 3, and tick -1 becomes tick
    // 479 of the beat before. Bar 1, beat 1 has nothing before it, so stepping back from there
    // stays at the song's start.
    const Case cases[] = {
        {{1, 0, 0}, {1, 1, 0}},   {{3, 0, 7}, {2, 3, 7}},    {{2, 4, 0}, {3, 1, 0}},
        {{1, 1, -1}, {1, 1, 0}},  {{1, 3, -1}, {1, 2, 479}}, {{3, 1, -1}, {2, 3, 479}},
        {{2, 2, 480}, {2, 3, 0}}, {{2, 3, 480}, {3, 1, 0}},  {{2, 2, 100}, {2, 2, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapPosition(c.stepped, beats, 480, 480), c.expected)
            << c.stepped.Bar << ":" << c.stepped.Beat << ":" << c.stepped.Tick;
}

} // namespace
} // namespace tv::test
