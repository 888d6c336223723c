/*
 * Runs TRenderAutomation against scripted hooks and checks which of them it calls, in which order.
 * The tests set the fixture's flags and point lists, call Create and then Restart, step through
 * ticks with ApplyAutoVol and end with Finish. Each hook that reports or applies something appends
 * to a shared log, which is compared with the expected calls. The hooks are global, so the fixture
 * installs them before each test and resets them afterwards.
 */
#include "engine/engine_host.h"
#include "engine/render/automation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tv::engine {
namespace {

// The Synth Rack's side as a script: its boxes, and a log of what the render asked of it.
class AutomationTest : public ::testing::Test {
protected:
    void SetUp() override {
        AutomationHooks& a = Automation();
        a.Lists = &settings;
        // The lambdas read the flags when called, so a test can still change them after SetUp.
        a.RecordNewAuto = [this] { return record; };
        a.RecordNewAutoB = [this] { return recordB; };
        a.UseExistingAuto = [this] { return use; };
        a.UseExistingAutoB = [this] { return useB; };
        a.VolumeL = [] { return 80; };
        a.VolumeR = [] { return 90; };
        a.BPMValue = [] { return 1.25f; };
        a.RecordingStarted = [this](bool v) { log.push_back(v ? "save vol" : "save bpm"); };
        a.MarkLevel = [this](int side, size_t point) {
            log.push_back((side ? "mark R" : "mark L") + std::to_string(point));
        };
        a.SetAutoVolumes = [this] { log.push_back("apply vol"); };
        a.SetBPMFactor = [this](size_t point) {
            log.push_back("apply bpm" + std::to_string(point));
        };
        a.RecordingDone = [this](bool v) { log.push_back(v ? "done vol" : "done bpm"); };
        a.RecordItemsEnabled = [this] { log.push_back("record items"); };
    }
    // The hooks point into this fixture object, so they must not outlive it.
    void TearDown() override { Automation() = AutomationHooks{}; }

    static TAutoPar Point(int32_t when, int32_t value) {
        TAutoPar p;
        p.When = when;
        p.IValue = value;
        return p;
    }

    SongSettings settings;
    bool record = false, recordB = false, use = false, useB = false;
    std::vector<std::string> log;
};

TEST_F(AutomationTest, RecordingStartsNewListsAndHandsThemBack) {
    // Old points are put in first to show that recording replaces them: each list ends up with one
    // point holding the current volume or tempo.
    settings.VolAutoL = {Point(0, 1), Point(480, 2)};
    settings.BPMAuto = {Point(0, 3)};
    record = recordB = true;
    use = true; // a recording plays nothing back
    TRenderAutomation a;
    a.Create();
    a.Restart();
    ASSERT_EQ(settings.VolAutoL.size(), 1u);
    EXPECT_EQ(settings.VolAutoL[0].When, 0);
    EXPECT_EQ(settings.VolAutoL[0].IValue, 80);
    EXPECT_EQ(settings.VolAutoR[0].IValue, 90);
    ASSERT_EQ(settings.BPMAuto.size(), 1u);
    EXPECT_EQ(settings.BPMAuto[0].SValue, 1.25f);
    // Room reserved up front lets points be appended during a render without moving the list.
    EXPECT_GE(settings.VolAutoL.capacity(), kAutoListRoom);
    EXPECT_TRUE(a.RecordingVolume());
    EXPECT_TRUE(a.RecordingTempo());
    // Playback is also switched on, yet this late tick adds no apply or mark entry to the log.
    a.ApplyAutoVol(10000);
    a.Finish();
    EXPECT_EQ(log, (std::vector<std::string>{"save vol", "save bpm", "done vol", "done bpm",
                                             "record items"}));
}

TEST_F(AutomationTest, RecordedVolumesPlayBackWhenTheirPointsAreDue) {
    settings.VolAutoL = {Point(0, 1), Point(480, 2), Point(490, 3), Point(960, 4)};
    settings.VolAutoR = {Point(0, 1), Point(960, 2)};
    settings.BPMAuto = {Point(0, 3), Point(600, 4), Point(700, 5)};
    use = useB = true;
    TRenderAutomation a;
    a.Create();
    a.Restart();
    // Restart applies the starting volumes and tempo at once; the marks follow with the first
    // ApplyAutoVol.
    EXPECT_EQ(log, (std::vector<std::string>{"apply vol", "apply bpm0"}));
    log.clear();
    // A point is due once the tick reaches its When. At 500 the left points at 480 and 490 are
    // both due, and only index 2 is marked. At 959 the tempo points at 600 and 700 have passed, so
    // index 2 is applied, while the volume points at 960 wait one more tick.
    struct Step {
        int32_t tick;
        std::vector<std::string> want;
    } steps[] = {
        {0, {"mark L0", "mark R0", "apply vol"}},
        {100, {}},
        {500, {"mark L2", "apply vol"}}, // both points up to 500 at once: the later one
        {959, {"apply bpm2"}},           // tempo points too, the last one reached
        {960, {"mark L3", "mark R1", "apply vol"}},
        {2000, {}}, // the lists are used up
    };
    for (const Step& s : steps) {
        a.ApplyAutoVol(s.tick);
        EXPECT_EQ(log, s.want) << s.tick;
        // Each step is compared with its own calls only, so a point applied twice would show up in
        // a later step.
        log.clear();
    }
    a.Finish();
    // Nothing was recorded, so no done entry appears, but the record items are enabled again all
    // the same.
    EXPECT_EQ(log, std::vector<std::string>{"record items"});
}

TEST_F(AutomationTest, NothingWithoutBoxesOrLists) {
    TRenderAutomation a;
    a.Create();
    a.Restart();
    a.ApplyAutoVol(0);
    EXPECT_TRUE(log.empty());
    // The box is on but BPMAuto is empty, so Restart has no first point to apply.
    useB = true; // no tempo automation recorded
    a.Restart();
    EXPECT_TRUE(log.empty());
    // Without lists there is nowhere to record, so Create must leave recording off even though the
    // box is on.
    Automation().Lists = nullptr;
    record = true;
    a.Create();
    EXPECT_FALSE(a.RecordingVolume());
}

} // namespace
} // namespace tv::engine
