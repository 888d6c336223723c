// The controller lane without windows: the vertical scale, a drawn line's points, the events a
// drawing makes and what it removes, velocities, program entries, span selection and the
// program popup's texts.
#include "core/bank_select.h"
#include "core/names.h"
#include "editors/midi/controller_lane_edit.h"
#include "editors/midi/program_popup_texts.h"
#include "editors/midi/track_undo.h"
#include "tests/midi_edit/edit_fixture.h"

#include <algorithm>
#include <array>
#include <set>

namespace tv::test {
namespace {

constexpr int kVolume = kLaneController + 7;

TEST(ControllerLaneScale, ValuesFollowTheHeightAndStayInTheirFields) {
    struct Case {
        int y, laneHeight;
        int sevenBit, pitch;
        int32_t tempo;
    };
    const Case cases[] = {
        {0, 132, 127, 16383, 200000},   // top edge: never 16384
        {-40, 132, 127, 16383, 200000}, // above the lane: the maximum
        {64, 132, 64, 8192, 400000},    // the middle: 150 BPM
        {180, 304, 51, 6554, 500000},   // 0.4: 120 BPM
        {507, 512, 0, 32, kMaxTempo},   // near the bottom of a tall lane: the 24-bit limit
        {900, 132, 0, 0, kMaxTempo},    // below the lane
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SevenBitAtY(c.y, c.laneHeight), c.sevenBit) << c.y;
        EXPECT_EQ(PitchAtY(c.y, c.laneHeight), c.pitch) << c.y;
        EXPECT_EQ(TempoAtY(c.y, c.laneHeight), c.tempo) << c.y;
    }
    EXPECT_EQ(LowestPointY(132), 127);
    EXPECT_EQ(KeptPoint({-5, 400}, 132), (LanePoint{0, 127}));
}

TEST(ControllerLaneScale, LabelsAndCaptions) {
    const auto values = [](int kind) {
        std::vector<int> v;
        for (const LaneLabel& l : LaneLabels(kind))
            v.push_back(l.Value);
        return v;
    };
    EXPECT_EQ(values(kLaneTempo), (std::vector<int>{0, 50, 100, 150, 200, 250}));
    EXPECT_EQ(values(kLanePitch), (std::vector<int>{-8192, -4096, 0, 4096}));
    EXPECT_EQ(values(kVolume), (std::vector<int>{0, 32, 64, 96}));
    EXPECT_EQ(LaneCaption(kLanePitch), "MIDI: Pitch wheel");
    EXPECT_EQ(LaneCaption(kLaneController + 7), " 7: Volume (coarse)");
    EXPECT_EQ(LaneCaption(kLaneController + 64), "64: Hold Pedal");
}

TEST(ControllerLaneLine, PointsOfClicksLinesAndEdges) {
    // A click gives one point; a flat line its two ends; points stay 5 pixels above the bottom
    // and right of 0.
    EXPECT_EQ(LinePoints({10, 20}, {10, 20}, 132), (std::vector<LanePoint>{{10, 20}}));
    EXPECT_EQ(LinePoints({10, 20}, {90, 20}, 132), (std::vector<LanePoint>{{10, 20}, {90, 20}}));
    EXPECT_EQ(LinePoints({90, 20}, {10, 20}, 132), (std::vector<LanePoint>{{90, 20}, {10, 20}}));
    EXPECT_EQ(LinePoints({-8, 200}, {-8, 200}, 132), (std::vector<LanePoint>{{0, 127}}));
    // A steep line: one point per row, each row once.
    const auto steep = LinePoints({0, 59}, {255, 0}, 68);
    ASSERT_EQ(steep.size(), 60u);
    for (size_t i = 1; i < steep.size(); ++i)
        EXPECT_EQ(steep[i].Y, steep[i - 1].Y - 1);
    EXPECT_EQ(steep.back(), (LanePoint{251, 0})); // a row keeps its first point
    // Drawn the other way: the same points, last first.
    auto back = LinePoints({255, 0}, {0, 59}, 68);
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, steep);
}

class ControllerLaneEdit : public MidiEditTest {
protected:
    void SetUp() override {
        MidiEditTest::SetUp();
        Io().PPQN = 96; // with quarters 32 pixels wide: 3 ticks a pixel
        Tracks({2});
        Hooks().Views.CreateTrackButtons = [this](int t) { buttons.push_back(t); };
    }
    LaneGesture Line(int kind, LanePoint from, LanePoint to, int laneHeight = 68) {
        LaneGesture g;
        g.Track = 1;
        g.Kind = kind;
        g.LaneHeight = laneHeight;
        g.Points = LinePoints(from, to, laneHeight);
        return g;
    }
    std::vector<TrackDataRec> Of(int kind, int note = -1) {
        std::vector<TrackDataRec> events;
        for (const TrackDataRec& ev : Data(1))
            if (OnLane(ev, kind, note)) events.push_back(ev);
        return events;
    }
    // Tick, status, number and value of each event of track 1.
    std::vector<std::array<int, 4>> Values() {
        std::vector<std::array<int, 4>> v;
        for (const TrackDataRec& ev : Data(1))
            v.push_back({ev.When, ev.Ctrl, ev.Note, ControllerFileValue(ev)});
        return v;
    }
    std::vector<int> buttons;
};

TEST_F(ControllerLaneEdit, VolumeLineReplacesTheSpanWithOneEventPerRow) {
    // Two 4/4 bars are 768 ticks, 256 pixels. Volume at ticks 0, 300 and 700 lies in the span,
    // 800 (x 267) after it; the pan controller is another lane.
    Data(1) = {CcEv(0, 2, 7, 10), CcEv(300, 2, 7, 20), CcEv(300, 2, 10, 64), CcEv(700, 2, 7, 30),
               CcEv(800, 2, 7, 40)};
    const auto before = Values();
    ASSERT_TRUE(ApplyLaneGesture(model, Line(kVolume, {0, 59}, {255, 0})));
    const auto volume = Of(kVolume);
    // 60 rows, the second one pixel from the first (thinned), and the event after the span.
    ASSERT_EQ(volume.size(), 60u);
    std::set<int> values;
    for (size_t i = 0; i + 1 < volume.size(); ++i) {
        values.insert(volume[i].Vel);
        EXPECT_EQ(volume[i].Chnl, 2);
        if (i > 0) EXPECT_GT(volume[i].When, volume[i - 1].When);
    }
    EXPECT_EQ(values.size(), 59u);
    EXPECT_EQ(volume.front().Vel, SevenBitAtY(59, 68));
    EXPECT_EQ(volume[58].Vel, 127);
    EXPECT_EQ(volume.back().When, 800);
    EXPECT_EQ(Of(kLaneController + 10).size(), 1u);
    EXPECT_TRUE(InOrder(1));
    EXPECT_EQ(midiChanged, (std::vector<bool>{true}));
    EXPECT_FALSE(model.ChangedWithoutStep());
    // One undo step brings the old events back.
    ASSERT_TRUE(UndoTrack(model, 1));
    EXPECT_EQ(Values(), before);
}

TEST_F(ControllerLaneEdit, RightToLeftEqualsLeftToRight) {
    const TrackEvents old = {CcEv(30, 2, 7, 10), CcEv(500, 2, 7, 90)};
    Data(1) = old;
    ASSERT_TRUE(ApplyLaneGesture(model, Line(kVolume, {0, 59}, {255, 0})));
    const TrackEvents forwards = Data(1);
    Data(1) = old;
    ASSERT_TRUE(ApplyLaneGesture(model, Line(kVolume, {255, 0}, {0, 59})));
    EXPECT_EQ(Data(1), forwards);
}

TEST_F(ControllerLaneEdit, ThinningSkipsNearPointsAndRepeatedTicks) {
    // A shallow line: rows 2 pixels apart are skipped; the first point always counts.
    const auto events =
        ThinnedEvents(LinePoints({0, 60}, {120, 0}, 68), kVolume, -1, 1, 68, LaneAxis{0, 32, 96});
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.front().When, 0);
    for (size_t i = 1; i < events.size(); ++i)
        EXPECT_GT(events[i].When - events[i - 1].When, 6) << i; // more than 2 pixels
    // Points on one tick make one event.
    const auto crowded =
        ThinnedEvents({{0, 10}, {0, 30}, {0, 50}}, kVolume, -1, 1, 68, LaneAxis{0, 32, 96});
    EXPECT_EQ(crowded.size(), 1u);
}

TEST_F(ControllerLaneEdit, EraseOnThePitchLaneRemovesOnlyPitchEventsOfTheSpan) {
    Data(1) = {BendEv(0, 2, 100), CcEv(30, 2, 7, 10), BendEv(60, 2, -300),
               Ev(90, kChannelPressure, 2, 40, 0), BendEv(600, 2, 5)};
    LaneGesture g = Line(kLanePitch, {0, 30}, {100, 30});
    g.Draw = LaneDraw::Erase;
    ASSERT_TRUE(ApplyLaneGesture(model, g));
    ASSERT_EQ(Data(1).size(), 3u);
    EXPECT_EQ(Data(1)[0].Ctrl, kController);
    EXPECT_EQ(Data(1)[1].Ctrl, kChannelPressure);
    EXPECT_EQ(Data(1)[2].When, 600);
    EXPECT_EQ(T(1).UndoData.size(), 1u); // erased events can come back
    // Erasing where nothing lies changes nothing and keeps no step.
    g.Points = LinePoints({300, 30}, {400, 30}, 68);
    EXPECT_FALSE(ApplyLaneGesture(model, g));
    EXPECT_EQ(T(1).UndoData.size(), 1u);
}

TEST_F(ControllerLaneEdit, PitchLineToTheTopStoresTheLargestBend) {
    ASSERT_TRUE(ApplyLaneGesture(model, Line(kLanePitch, {0, 10}, {0, -30}, 132)));
    const auto bends = Of(kLanePitch);
    ASSERT_EQ(bends.size(), 1u); // a click: one point
    EXPECT_EQ(LaneValue(bends[0], kLanePitch), PitchAtY(10, 132) - 8192);
    LaneGesture top = Line(kLanePitch, {30, 0}, {30, 0}, 132);
    ASSERT_TRUE(ApplyLaneGesture(model, top));
    const TrackDataRec high = Of(kLanePitch).back();
    EXPECT_EQ(high.Note, 127);
    EXPECT_EQ(high.Vel, 127);
    EXPECT_EQ(int32_t(high.Pointr), 8191);
}

TEST_F(ControllerLaneEdit, VelocityLaneSetsOnlyTheChosenNotesInTheSpan) {
    Data(1) = {NoteEv(0, 2, 60, 50, 10), NoteEv(30, 2, 62, 50, 10), NoteEv(150, 2, 60, 50, 10),
               NoteEv(900, 2, 60, 50, 10)};
    LaneGesture g = Line(kLaneVelocity, {0, 0}, {100, 63}); // falling from 127
    g.ChosenNote = 60;
    ASSERT_TRUE(ApplyLaneGesture(model, g));
    EXPECT_EQ(Data(1).size(), 4u);
    EXPECT_EQ(Data(1)[0].Vel, SevenBitAtY(1, 68)); // the first point right of x 0
    EXPECT_EQ(Data(1)[1].Vel, 50);                 // note 62
    EXPECT_LT(Data(1)[2].Vel, 127);                // x 50: lower
    EXPECT_GT(Data(1)[2].Vel, 1);
    EXPECT_EQ(Data(1)[3].Vel, 50); // after the span
    EXPECT_EQ(T(1).UndoData.size(), 1u);
    EXPECT_EQ(midiChanged, (std::vector<bool>{true}));
}

TEST_F(ControllerLaneEdit, ErasingProgramChangesRebuildsTheProgramList) {
    Data(1) = {PcEv(0, 2, 1), PcEv(96, 2, 2), PcEv(600, 2, 3)};
    T(1).Progs.resize(3);
    for (int i = 0; i < 3; ++i) {
        T(1).Progs[size_t(i)].When = Data(1)[size_t(i)].When;
        T(1).Progs[size_t(i)].DefPreset = Data(1)[size_t(i)].Note;
    }
    T(1).numProgs = 3;
    T(1).currProg = 2;
    LaneGesture g = Line(kLaneProgram, {0, 20}, {100, 20});
    g.Draw = LaneDraw::Erase;
    ASSERT_TRUE(ApplyLaneGesture(model, g));
    ASSERT_EQ(Data(1).size(), 1u);
    ASSERT_EQ(T(1).Progs.size(), 1u);
    EXPECT_EQ(T(1).Progs[0].DefPreset, 3);
    EXPECT_EQ(T(1).numProgs, 1);
    EXPECT_EQ(T(1).currProg, 0);
    EXPECT_EQ(buttons, (std::vector<int>{1})); // the program button goes below 2 entries
    EXPECT_EQ(midiChanged, (std::vector<bool>{true}));
}

TEST_F(ControllerLaneEdit, ChosenValuesAndSwitchesInsertOneEvent) {
    LaneGesture bank = Line(kLaneController, {30, 20}, {30, 20});
    EXPECT_FALSE(ApplyLaneGesture(model, bank)); // cancelled: nothing
    EXPECT_TRUE(Data(1).empty());
    bank.ChosenValue = 5;
    ASSERT_TRUE(ApplyLaneGesture(model, bank));
    ASSERT_EQ(Data(1).size(), 1u);
    EXPECT_EQ(Data(1)[0].Note, 0);
    EXPECT_EQ(Data(1)[0].When, 90);
    EXPECT_EQ(ControllerFileValue(Data(1)[0]), 5);
    ASSERT_TRUE(InsertSwitch(model, 1, kLaneController + 64, true, 40));
    EXPECT_EQ(Data(1)[0].Vel, 127);
    EXPECT_EQ(Data(1)[0].Note, 64);
    EXPECT_EQ(T(1).UndoData.size(), 2u); // the empty track's step too
    // The edit gate: nothing while a song renders.
    state.render = true;
    EXPECT_FALSE(InsertSwitch(model, 1, kLaneController + 64, false, 40));
    EXPECT_FALSE(ApplyLaneGesture(model, Line(kVolume, {0, 0}, {50, 50})));
    EXPECT_EQ(Data(1).size(), 2u);
}

TEST_F(ControllerLaneEdit, ATrackWithoutChannelGetsAFreeOne) {
    T(1).MidiChnl = T(1).DefMidiChnl = -1;
    ASSERT_TRUE(ApplyLaneGesture(model, Line(kVolume, {0, 30}, {60, 10})));
    ASSERT_FALSE(Data(1).empty());
    EXPECT_GE(T(1).MidiChnl, 0);
    for (const TrackDataRec& ev : Data(1))
        EXPECT_EQ(ev.Chnl, T(1).MidiChnl);
}

TEST_F(ControllerLaneEdit, SelectionTakesTheLanesEventsOfTheSpan) {
    Data(1) = {CcEv(0, 2, 7, 1), CcEv(30, 2, 10, 1), CcEv(60, 2, 7, 1), CcEv(300, 2, 7, 1)};
    Data(1)[3].Selected = true;
    const LaneSelection s = SelectLaneSpan(Data(1), kVolume, -1, 40, 0, LaneAxis{0, 32, 96});
    EXPECT_EQ(s.Count, 2);
    EXPECT_EQ(s.LastIndex, 2);
    EXPECT_FALSE(Data(1)[1].Selected);
    EXPECT_FALSE(Data(1)[3].Selected);
    EXPECT_EQ(SelectedText(0, true), "Selected 0 events to copy");
    EXPECT_EQ(LaneCountText(1), "[1 event]");
    EXPECT_EQ(LaneCountText(3), "[3 events]");
    EXPECT_EQ(LaneEventTick(Data(1), kVolume, -1, 3), 300);
    EXPECT_EQ(LaneEventTick(Data(1), kVolume, -1, 4), std::nullopt);
}

TEST(ProgramPopupTexts, MelodicAndDrumItems) {
    const PresetNameOf names = [](int bank, int program) {
        return "B" + std::to_string(bank) + "P" + std::to_string(program);
    };
    const auto melodic = ProgramPopupItems(false, false, names);
    ASSERT_EQ(melodic.size(), 128u);
    EXPECT_EQ(melodic[0].Caption.substr(0, 4), " 0: ");
    EXPECT_EQ(melodic[0].Caption.substr(melodic[0].Caption.size() - 8), " -> B0P0");
    EXPECT_EQ(melodic[127].Tag, 127);
    const auto counted = ProgramPopupItems(false, true, {});
    EXPECT_EQ(counted[0].Caption.substr(0, 4), " 1: ");
    EXPECT_EQ(counted[0].Caption.find("->"), std::string::npos);
    EXPECT_EQ(counted[127].Caption.substr(0, 5), "128: ");
    const auto drums = ProgramPopupItems(true, false, names);
    ASSERT_EQ(drums.size(), 16u);
    EXPECT_EQ(drums[1].Caption,
              DrumPatch(drums[1].Tag) + " -> B128P" + std::to_string(drums[1].Tag));
}

} // namespace
} // namespace tv::test
