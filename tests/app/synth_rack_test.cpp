// The Synth Rack: docking and floating, the transport commands against a render that records
// them, the position, tempo and level reports, and a real render's position shown.
#include "example_render_fixture.h"

#include "app/hosts/app_engine_host.h"
#include "app/synth_rack/synth_form.h"
#include "app/synth_rack/synth_pages.h"
#include "banks/sf2_riff.h"
#include "core/song.h"
#include "engine/output/render_output_host.h"
#include "engine/render/headless_sounds.h"
#include "engine/render_globals.h"
#include "engine/render_settings.h"
#include "engine/run_state.h"
#include "engine/voice/lookup_tables.h"
#include "platform/audio_null.h"
#include "tests/support/source_tree.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>

namespace tv::test {
namespace {

// A render that plays nothing and records how it is steered.
class RecordingRender : public SongRender {
public:
    void Stop() override { ++stops; }
    // Jumps are kept in order and the position does not move, so a test can compare the whole
    // list, and the next command starts from the same `next` as before.
    void GoToWhen(int32_t tick) override { jumps.push_back(tick); }
    void Pause(bool p) override { paused = p; }
    bool WritingFile() const override { return writing; }
    float PositionSeconds() const override { return seconds; }
    int32_t PositionTick() const override { return tick; }
    int32_t NextEventTick() const override { return next; }

    // The tests set these plain fields to choose what the rack is told on its next call, and read
    // back what the rack asked for.
    std::vector<int32_t> jumps;
    bool paused = false, writing = false;
    int stops = 0;
    float seconds = 0;
    int32_t tick = 0, next = 0;
};

// Puts the rack in a shown main window with a RecordingRender as the current render. Nothing plays
// and no reports arrive by themselves: each test sets the render's fields and calls the rack's Msg
// and click methods directly, so the results don't depend on timing.
class SynthRack : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        main = std::make_unique<TMainForm>(*ws);
        main->Windows.CreateAll(*ws, *main);
        rack = main->Windows.Get<TSynthForm>();
        ASSERT_NE(rack, nullptr);
        main->StartupDone = true; // shown without the start-up work
        main->show();
        Pump();
        Song().MidiIO = std::make_unique<TMidiIO>(); // PPQN 96, 4/4
        // With ten seconds the percentages are easy to check: 2.5 s is 25.0%.
        Song().SongLengthSec = 10;
        // The raw pointer is taken before the move because ws->Render becomes the owner. `render`
        // is valid only until TearDown resets it.
        auto owned = std::make_unique<RecordingRender>();
        render = owned.get();
        ws->Render = std::move(owned);
        ws->Play.Playing = true;
        // These flags belong to the engine and not to the fixture, so they are set here rather
        // than taken as an earlier test left them.
        engine::RunState().PlayPaused = false;
        engine::StopRequested() = false;
    }
    // The render goes first, then the window, and the base fixture last, because the window was
    // built on its workspace. ChangingLayout and TempoFactor are engine-wide values that tests
    // here change, so they are put back for the next test.
    void TearDown() override {
        ws->Play.Playing = false;
        ws->Render.reset();
        main.reset();
        engine::LiveValues().ChangingLayout = false;
        engine::LiveValues().TempoFactor = 1;
        AppTest::TearDown();
    }
    // Bars count from 1 and hold 4 * 96 = 384 ticks, so bar 2 starts at 384 and bar 7 at 2304.
    // This holds only for the PPQN and time signature of the song made in SetUp.
    static int32_t BarTick(int bar) { return (bar - 1) * 4 * 96; }

    TSynthForm* rack = nullptr;
    RecordingRender* render = nullptr;
};

// SetUp has already set Play.Playing, yet the buttons are off: setting the flag does not enable
// them. PauseTogglesTheImageAndHint calls TransportPlaying(true) for that.
TEST_F(SynthRack, StartsDockedInItsPageWithTheTransportDisabled) {
    QTabWidget* pages = SynthPageControlOf(*main);
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->tabText(kSynthRackPage), "Synth Rack");
    EXPECT_EQ(pages->currentIndex(), kSynthRackPage);
    EXPECT_FALSE(rack->Floating());
    EXPECT_TRUE(SynthPage(*main, kSynthRackPage)->isAncestorOf(rack));
    for (QPushButton* b :
         {rack->btnForward, rack->btnBackward, rack->btnForwardBars, rack->btnBackwardBars,
          rack->btnAddMarkerNow, rack->btnPause, rack->btnPlayNextSong})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(rack->btnPlay->isEnabled());
    EXPECT_EQ(rack->btnPlayTestmode->text(), "Get MAX level");
}

TEST_F(SynthRack, FloatsOnTopAndDocksBackKeepingItsPlace) {
    // The title shows only the file's name, without its folder.
    ws->Doc.MidiFileName = "/songs/tune.mid";
    rack->Showontop(120, 30);
    Pump();
    ASSERT_TRUE(rack->Floating());
    EXPECT_TRUE(rack->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(rack->windowTitle(), "Playback details - tune.mid");
    EXPECT_FALSE(PageTabVisible(SynthPage(*main, kSynthRackPage)));
    EXPECT_EQ(rack->pos(), QPoint(120, 30));

    rack->close(); // closing the floating window docks it
    Pump();
    EXPECT_FALSE(rack->Floating());
    EXPECT_TRUE(PageTabVisible(SynthPage(*main, kSynthRackPage)));
    EXPECT_TRUE(SynthPage(*main, kSynthRackPage)->isAncestorOf(rack));
    EXPECT_EQ(rack->LastX(), 120);
    EXPECT_EQ(rack->LastY(), 30);

    rack->Showontop(-1, -1); // no place given: the last one
    Pump();
    EXPECT_EQ(rack->pos(), QPoint(120, 30));
    rack->DockBack();
}

// The hook runs inside MsgShowLevels, so moving the rack to a window of its own there would change
// the layout in the middle of a report. The request is kept, with its place, and carried out later
// from the event loop.
TEST_F(SynthRack, UndockAskedInsideALevelReportWaitsForItsEnd) {
    // Starts as true so that the test also fails if the hook is never called.
    bool floatingInside = true;
    rack->hooks.ShowVolLevels = [&](const engine::BlockLevels&) {
        rack->Showontop(30, 40);
        floatingInside = rack->Floating();
    };
    // Queues one block of levels, which MsgShowLevels then hands to the hook.
    rack->MsgChannelLevels({1, 1, 0, 0});
    rack->MsgShowLevels();
    EXPECT_FALSE(floatingInside);
    EXPECT_TRUE(WaitFor([&] { return rack->Floating(); }, 2));
    EXPECT_EQ(rack->pos(), QPoint(30, 40));
    rack->DockBack();
}

// The reports don't all fare alike: position and tempo leave their labels as they were, while the
// level block stays queued and is shown by the first MsgShowLevels after the layout change.
TEST_F(SynthRack, PositionAndLevelReportsAreDroppedWhileDocking) {
    render->seconds = 2;
    rack->MsgChannelLevels({100, 100, 1, 1});
    engine::LiveValues().ChangingLayout = true;
    rack->MsgPlayPosition(false);
    rack->MsgShowLevels();
    // 400000 microseconds per quarter note would be 150 BPM, so the label still at 120.0 shows
    // that the report was ignored.
    rack->MsgTempoChange(400000);
    EXPECT_TRUE(rack->lblInfo->text().isEmpty());
    EXPECT_EQ(rack->QueuedLevels(), 1u);
    EXPECT_EQ(rack->lblBPM->text(), "120.0");
    engine::LiveValues().ChangingLayout = false;
    std::vector<engine::BlockLevels> shown;
    rack->hooks.ShowVolLevels = [&](const engine::BlockLevels& l) { shown.push_back(l); };
    rack->MsgShowLevels();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].PeakLeft, 100);
    EXPECT_EQ(rack->QueuedLevels(), 0u);
}

// In the second case tick 384 + 96 is one full bar and one beat, hence Bar 2.2; 2.5 s is cut to
// 0:02 and is 25.0% of the ten seconds. In the third, 75 s would be 750% and is held at 100.0%.
TEST_F(SynthRack, PositionTextWithPercentAtMostHundred) {
    struct Case {
        float seconds;
        int32_t tick;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, " Bar 1.1, Time = 0:00 (0.0%)"},
        {2.5f, BarTick(2) + 96, " Bar 2.2, Time = 0:02 (25.0%)"},
        {75, BarTick(40), " Bar 40.1, Time = 1:15 (100.0%)"}, // beyond the song's length
    };
    for (const Case& c : cases) {
        render->seconds = c.seconds;
        render->tick = c.tick;
        rack->MsgPlayPosition(false);
        EXPECT_EQ(rack->lblInfo->text().toStdString(), c.text);
        EXPECT_EQ(ui.status.back(), std::string(c.text) + " [Length = " +
                                        rack->lblSongLength->text().toStdString() + "]");
    }
    ws->Play.StopRequested = true; // a stop is pending: nothing more is shown
    // Five seconds would read 50.0%, so a report that got through would change the text.
    render->seconds = 5;
    rack->MsgPlayPosition(false);
    EXPECT_EQ(rack->lblInfo->text().toStdString(), cases[2].text);
}

// The jump starts from the bar of the next event. Ten back from bar 15 gives 5, while ten back
// from bar 7 stops at bar 1. From bar 1 there is nowhere to go back to, so neither a jump nor a
// status text follows. Before the first event counts as bar 1, so one forward gives 2.
TEST_F(SynthRack, BarJumpsByOneOrTenWithCtrl) {
    struct Case {
        const char* name;
        bool forward, ctrl;
        int fromBar; // 0: before the first event
        std::optional<int> toBar;
    };
    const Case cases[] = {
        {"back ten from bar 7", false, true, 7, 1},
        {"back ten from bar 15", false, true, 15, 5},
        {"back one from bar 7", false, false, 7, 6},
        {"back from bar 1", false, false, 1, std::nullopt},
        {"back ten from bar 1", false, true, 1, std::nullopt},
        {"forward one from bar 3", true, false, 3, 4},
        {"forward ten from bar 3", true, true, 3, 13},
        {"forward before the first event", true, false, 0, 2},
    };
    for (const Case& c : cases) {
        // Cleared for each case, since the cases without a target check that both lists are empty.
        render->jumps.clear();
        ui.status.clear();
        // Ten ticks into the bar, so the command has to find the bar's start itself: for bar 7
        // `next` is 2314, and one back must land on 1920 exactly.
        render->next = c.fromBar == 0 ? SongRender::kBeforeFirstEvent : BarTick(c.fromBar) + 10;
        if (c.forward)
            rack->btnForwardBarsClick(c.ctrl);
        else
            rack->btnBackwardBarsClick(c.ctrl);
        if (!c.toBar) {
            EXPECT_TRUE(render->jumps.empty()) << c.name;
            EXPECT_TRUE(ui.status.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(render->jumps, std::vector<int32_t>{BarTick(*c.toBar)}) << c.name;
        ASSERT_FALSE(ui.status.empty()) << c.name;
        EXPECT_EQ(ui.status.back(),
                  (c.forward ? "Forward to bar " : "Backward to bar ") + std::to_string(*c.toBar))
            << c.name;
    }
}

TEST_F(SynthRack, NoJumpWhileTheRenderWritesAFile) {
    Song().Markers.push_back(std::make_unique<TMarker>(TMarker{500, 0, mrtUser, "m"}));
    // Tick 1536, past the marker at 500, so the marker and bar commands have somewhere to go back
    // to and only the file writing holds them.
    render->next = BarTick(5);
    render->writing = true;
    rack->btnBackwardClick();
    rack->btnForwardClick();
    rack->btnForwardBarsClick(false);
    rack->btnBackwardBarsClick(true);
    EXPECT_TRUE(render->jumps.empty());
    render->writing = false;
    // From tick 100 the marker at 500 lies ahead and none lies behind, so going back leads to tick
    // 0. The recorded jump to 500 does not move `next`, so both clicks start from 100.
    render->next = 100;
    rack->btnForwardClick(); // the next marker after the current tick
    rack->btnBackwardClick();
    EXPECT_EQ(render->jumps, (std::vector<int32_t>{500, 0}));
    EmptyMarkerList();
}

TEST_F(SynthRack, PauseTogglesTheImageAndHint) {
    std::vector<int> images;
    rack->hooks.PauseButtonChanged = [&](int image, const QString&) { images.push_back(image); };
    // Enables the transport buttons as a started playback does; the later checks of btnForwardBars
    // need them on.
    rack->TransportPlaying(true);
    rack->btnPauseClick();
    EXPECT_TRUE(render->paused);
    EXPECT_EQ(rack->btnPause->property("imageIndex").toInt(), 10);
    EXPECT_EQ(rack->btnPause->toolTip(), "Press to continue");
    EXPECT_FALSE(rack->btnForwardBars->isEnabled());
    rack->btnPauseClick();
    EXPECT_FALSE(render->paused);
    EXPECT_EQ(rack->btnPause->property("imageIndex").toInt(), 6);
    EXPECT_EQ(rack->btnPause->toolTip(), "Press to pause");
    EXPECT_TRUE(rack->btnForwardBars->isEnabled());
    EXPECT_EQ(images, (std::vector<int>{10, 6}));

    ws->Play.StopRequested = true; // pausing while a stop is pending does nothing
    rack->btnPauseClick();
    EXPECT_FALSE(render->paused);
}

TEST_F(SynthRack, TempoReportShowsBpmAndTheSpeedFactorsTempo) {
    // A tempo of 0 can't be turned into BPM by division; the label shows 120.0.
    rack->MsgTempoChange(0);
    EXPECT_EQ(rack->lblBPM->text(), "120.0");
    engine::LiveValues().TempoFactor = 1.5f;
    // 60000000 / 600000 is 100 BPM for the song itself, and the factor 1.5 makes 150 in the edit
    // field.
    rack->MsgTempoChange(600000);
    EXPECT_EQ(rack->lblBPM->text(), "100.0");
    EXPECT_EQ(rack->edNewBPM->text(), "150.0");
}

TEST_F(SynthRack, MarkerAtThePlayPosition) {
    // The marker takes its tick from PositionTick; `next`, where the jumps start, is still 0 here.
    render->tick = 777;
    rack->btnAddMarkerNowClick();
    ASSERT_EQ(Song().Markers.size(), 1u);
    EXPECT_EQ(Song().Markers[0]->Txt, "Marker at 777");
    EXPECT_EQ(Song().Markers[0]->When, 777);
    EXPECT_EQ(ui.status.back(), "Added marker \"Marker at 777\"");
    EmptyMarkerList();
}

TEST_F(SynthRack, ReverbButtonReachesItsHook) {
    int shown = 0;
    rack->hooks.ShowReverbDialog = [&] { ++shown; };
    // Clicks the real button, so its connection is tested along with the hook.
    rack->btnReveerb->click();
    EXPECT_EQ(shown, 1);
}

// A real render of the example song to the speakers: the rack shows its position.
class SynthRackPlaying : public ExampleSongRenderTest {
protected:
    void BeforeSong() override { ShowMainWindow(); }
};

TEST_F(SynthRackPlaying, ShowsThePositionOfARealRender) {
    TSynthForm* rack = main->Windows.Get<TSynthForm>();
    ASSERT_NE(rack, nullptr);
    EXPECT_GT(Song().SongLengthSec, 0); // from the beat-time table
    EXPECT_GT(ws->BeatTable.LastBeatIndex(), 0);
    RenderRequest request;
    request.Line = true;
    ws->Play.Playing = true;
    ws->Render = ws->RenderFactory(*ws, request);
    ASSERT_NE(ws->Render, nullptr);
    // The render may run ahead of a silent device: any bar from the third on shows it moving.
    const QRegularExpression shown(R"(^ Bar (\d+)\.\d, Time = \d+:\d\d \()");
    // Waits on the label alone, so the whole way from the render to the rack has to work. If the
    // time runs out, the label's last text is printed.
    ASSERT_TRUE(WaitFor(
        [&] {
            const QRegularExpressionMatch m = shown.match(rack->lblInfo->text());
            return m.hasMatch() && m.captured(1).toInt() >= 3;
        },
        120))
        << rack->lblInfo->text().toStdString();
    // The render is stopped and destroyed here, while the window it reports to still exists.
    ws->Render->Stop();
    ws->Render.reset();
}

} // namespace
} // namespace tv::test
