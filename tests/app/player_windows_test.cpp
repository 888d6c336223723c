// The level meters, the reverb dialog and the player piano in the program: reached from the
// menus, rebuilt with the track grid, fed by the render's level reports.
#include "app_fixture.h"

#include "app/windows/player_windows.h"
#include "core/song.h"
#include "engine/effects/reverb_settings.h"
#include "engine/output/render_output_host.h"
#include "engine/render/keys_held.h"
#include "engine/ui/reverb_form.h"
#include "options/ui/setup_form.h"
#include "player/ui/piano_keyboard.h"
#include "player/ui/player_piano_form.h"
#include "player/ui/track_list.h"
#include "player/ui/vertical_label.h"
#include "player/ui/vu_meter.h"
#include "player/ui/vu_meters_form.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace tv::test {
namespace {

// A render that plays until the test takes it away.
class IdleRender : public SongRender {
public:
    void Stop() override {}
    void StoreRecordedAudio() override {}
};

class PlayerWindows : public ThreeTrackSongTest {
protected:
    void Open() {
        StartProgram({song});
        ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
        meters = main->Windows.Get<TfVUMeters>();
        ASSERT_NE(meters, nullptr);
    }
    static int FirstTrackOn(int chnl) {
        for (int t = 1; t <= Song().NumTracks; ++t)
            if (Song().TrackInfo[size_t(t)].MidiChnl == chnl) return t;
        return 0;
    }
    QAction* Action(const char* name) { return main->findChild<QAction*>(name); }
    TfVUMeters* meters = nullptr;
};

TEST_F(PlayerWindows, MetersFollowTheGridAndSelectTracks) {
    Open();
    EXPECT_EQ(meters->addChnls, 3);
    for (int c : {0, 1, 9})
        ASSERT_NE(meters->AllVUMeters[size_t(c)], nullptr) << c;
    EXPECT_NE(meters->AllMidiProgs[9]->text(), "N/A");
    EXPECT_TRUE(meters->windowTitle().startsWith("Channel output levels - "));
    ASSERT_NE(Action("VuMeters1"), nullptr);
    Action("VuMeters1")->trigger();
    EXPECT_TRUE(meters->isVisible());
    emit meters->AllVUMeters[9]->clicked();
    EXPECT_EQ(main->TrackInfoGrid->CurrentGridRow(), main->GetRowForTrack(FirstTrackOn(9)));
    // Kept at close as floating while they show.
    ASSERT_TRUE(VuMetersPlace(*main).has_value());
    EXPECT_FALSE(VuMetersPlace(*main)->Docked);
    meters->close();
    EXPECT_TRUE(VuMetersPlace(*main)->Docked);
}

// Ticking 1-based channel numbers in the options renumbers the meters' captions at once.
TEST_F(PlayerWindows, MeterCaptionsFollowTheChannelNumbering) {
    Open();
    auto* setup = main->Windows.Get<TSetupForm1>();
    ASSERT_NE(setup, nullptr);
    ASSERT_NE(meters->AllLabels[9], nullptr);
    const bool oneBased = setup->cbChannelNumbers->isChecked();
    EXPECT_EQ(meters->AllLabels[9]->text(), oneBased ? "CH 10" : "CH 9");
    setup->cbChannelNumbers->click();
    EXPECT_EQ(meters->AllLabels[9]->text(), oneBased ? "CH 9" : "CH 10");
    setup->cbChannelNumbers->click();
    EXPECT_EQ(meters->AllLabels[9]->text(), oneBased ? "CH 10" : "CH 9");
}

TEST_F(PlayerWindows, ReverbDialogFromMenuAndRvButtonTicksTheBox) {
    Open();
    ASSERT_NE(Action("MainReverb1"), nullptr);
    Action("MainReverb1")->trigger();
    auto* reverb = main->Windows.Get<engine::TFmReverb>();
    ASSERT_NE(reverb, nullptr);
    EXPECT_TRUE(reverb->isVisible());
    EXPECT_EQ(reverb->windowTitle(), "Reveerb - main output");

    engine::ReverbSettings(1).Enabled = false;
    meters->SetReverbState(1, false);
    meters->btnREs[1]->click();
    EXPECT_EQ(reverb->windowTitle(), "Reveerb - channel 1");
    reverb->cbEnabled->click();
    EXPECT_TRUE(engine::ReverbSettings(1).Enabled);
    EXPECT_TRUE(meters->cbREs[1]->isChecked());
    reverb->close();
}

// The meters move with the render's level reports whether it plays to the speakers or to a
// file, frame by frame, and fall back when the reports stop.
TEST_F(PlayerWindows, RenderLevelsReachTheMeters) {
    Open();
    for (const uint8_t destination : {pdSpeakers, pdFile}) {
        SCOPED_TRACE(int(destination));
        for (engine::ChannelLevelPair& p : engine::ChannelLevelPairs())
            p.left = p.right = 0;
        ws->Render = std::make_unique<IdleRender>();
        ws->Play.Playing = true;
        ws->Play.PlayDestination = destination;
        emit ws->Transport.playStarted(destination == pdFile);
        EXPECT_EQ(meters->VUMeterMain->Value(0), 0.0f);
        engine::ChannelLevelPairs()[9].left = 32767;
        emit ws->Transport.levelsPlayed({16384, 8192, 0, 0});
        ASSERT_TRUE(WaitFor([this] { return meters->VUMeterMain->Value(0) > 0.0f; }, 1));
        EXPECT_NEAR(meters->VUMeterMain->Value(0), 0.5f, 1e-3);
        EXPECT_NEAR(meters->VUMeterMain->Value(1), 0.25f, 1e-3);
        EXPECT_FLOAT_EQ(meters->AllVUMeters[9]->Value(0), 1.0f);
        EXPECT_EQ(meters->AllVUMeters[0]->Value(0), 0.0f);
        // No further reports: the master meter falls away.
        ASSERT_TRUE(WaitFor([this] { return meters->VUMeterMain->Value(0) < 0.4f; }, 1));
        engine::ChannelLevelPairs()[9].left = 0;
        ws->Render.reset();
        ws->Play.Playing = false;
        ws->Play.PlayDestination = pdIdle;
    }
}

// The player piano lights the keys the render holds down, with the colour of their track, at
// the meters' frames, and lets every key go when the render ends.
TEST_F(PlayerWindows, RenderedNotesLightThePlayerPiano) {
    Open();
    auto* piano = main->Windows.Get<TSKeyboardForm>();
    ASSERT_NE(piano, nullptr);
    Action("ShowPlayerPiano1")->trigger();
    ASSERT_TRUE(piano->isVisible());
    ASSERT_GT(piano->clbTracks->count(), 0);
    const int track = piano->clbTracks->item(0)->data(Qt::UserRole).toInt();
    ASSERT_GE(track, 1);
    const QRect middleC = piano->pbKeyboard->KeyRect(60);
    auto key = [&] { return piano->pbKeyboard->grab().toImage().copy(middleC); };
    const QImage up = key();

    ws->Render = std::make_unique<IdleRender>();
    ws->Play.Playing = true;
    ws->Play.PlayDestination = pdFile;
    emit ws->Transport.playStarted(true);
    engine::KeysHeld()[60] = uint8_t(track);
    ASSERT_TRUE(WaitFor([&] { return piano->LiveNotes[60] == track; }, 1));
    engine::KeysHeld()[60] = 0;
    EXPECT_NE(key(), up);

    ws->Render.reset();
    ws->Play.Playing = false;
    ws->Play.PlayDestination = pdIdle;
    emit ws->Transport.playEnded(engine::PlayEndReason::SongEnd);
    Pump();
    EXPECT_EQ(piano->LiveNotes[60], 0);
    EXPECT_EQ(key(), up);
}

TEST_F(PlayerWindows, PlayerPianoToggleAndTrackList) {
    Open();
    auto* piano = main->Windows.Get<TSKeyboardForm>();
    ASSERT_NE(piano, nullptr);
    EXPECT_EQ(piano->clbTracks->count(), Song().NumMidiTracks);
    ASSERT_NE(Action("ShowPlayerPiano1"), nullptr);
    Action("ShowPlayerPiano1")->trigger();
    EXPECT_TRUE(piano->isVisible());
    EXPECT_TRUE(piano->btnPlay->isEnabled());
    EXPECT_FALSE(piano->btnPause->isEnabled()); // the Synth Rack's calls are not there yet
    Action("ShowPlayerPiano1")->trigger();
    EXPECT_FALSE(piano->isVisible());
}

} // namespace
} // namespace tv::test
