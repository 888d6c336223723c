// "Channel output level": channel groups, their captions, the levels they show and the
// channel click that selects a track.
#include "core/core_options.h"
#include "core/song.h"
#include "engine/effects/reverb_settings.h"
#include "engine/output/render_output_host.h"
#include "engine/render_globals.h"
#include "player/ui/vertical_label.h"
#include "player/ui/vu_meter.h"
#include "player/ui/vu_meters_form.h"
#include "tests/player_ui/window_app.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace tv {
namespace {

// Runs the form on the engine's own global records: channel levels, peaks, reverb settings and the
// song's tracks. Groups are made per channel with CreateMeter and then looked up by channel
// number, whatever the order they were made in. Levels take two steps, AddChnlVolLevels to queue
// what the engine holds now and ShowVolLevels to show one queued pair per call. As those records
// outlive a form, TearDown sets levels, peaks, tracks and the channel base back for the next test.
class VUMetersForm : public testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsurePlayerWindowApp(); }
    void TearDown() override {
        Options().MidiChannelBase = 0;
        Song().NumTracks = Song().NumMidiTracks = 0;
        for (TrackInfoRec& ti : Song().TrackInfo)
            ti.MidiChnl = -1;
        for (engine::ChannelLevelPair& p : engine::ChannelLevelPairs())
            p.left = p.right = 0;
        engine::RunState().PeakLevelL = engine::RunState().PeakLevelR = 0;
    }
};

TEST_F(VUMetersForm, CaptionsCountFromZeroOrOneAndA64thChannelGetsNoGroup) {
    TfVUMeters form;
    for (int c = 0; c < 64; ++c)
        form.CreateMeter(c);
    // A channel that has a group and a negative channel are both ignored, so the count stays at
    // 63.
    form.CreateMeter(5); // has one already
    form.CreateMeter(-1);
    EXPECT_EQ(form.addChnls, 63);
    EXPECT_EQ(form.AllLabels[0]->text(), "CH 0");
    EXPECT_EQ(form.AllLabels[62]->text(), "CH 62");
    EXPECT_EQ(form.AllLabels[63], nullptr);
    // 255 marks a channel without a group.
    EXPECT_EQ(form.ChnlMap[63], 255);
    Options().MidiChannelBase = 1;
    form.ChangeChnlNumbers();
    EXPECT_EQ(form.AllLabels[0]->text(), "CH 1");
    EXPECT_EQ(form.AllLabels[62]->text(), "CH 63");

    form.DeleteMeters();
    EXPECT_EQ(form.addChnls, 0);
    // The limit is on the number of groups, not on the channel: with the others deleted, channel
    // 63 gets one. It is the first, so its place in ChnlMap is 0, and its caption counts from the
    // base of 1 still set.
    form.CreateMeter(63);
    EXPECT_EQ(form.AllLabels[63]->text(), "CH 64");
    EXPECT_EQ(form.ChnlMap[63], 0);
}

TEST_F(VUMetersForm, ClickingAChannelSelectsItsFirstTrack) {
    SongGlobals& song = Song();
    song.NumTracks = song.NumMidiTracks = 5;
    // Channel 9 is used by tracks 3 and 5, and a click on it must choose track 3.
    const int channels[] = {0, 1, 9, 2, 9};
    for (int t = 1; t <= 5; ++t)
        song.TrackInfo[size_t(t)].MidiChnl = int8_t(channels[t - 1]);
    TfVUMeters form;
    for (int c : {0, 1, 9, 2})
        form.CreateMeter(c);
    form.show();
    std::vector<int> selected;
    form.hooks.SelectTrack = [&selected](int track) { selected.push_back(track); };
    // Meter, caption and program field each react to the click, giving tracks 3, 4 and 2 for
    // channels 9, 2 and 1.
    QTest::mouseClick(form.AllVUMeters[9], Qt::LeftButton);
    QTest::mouseClick(form.AllLabels[2], Qt::LeftButton);
    QTest::mouseClick(form.AllMidiProgs[1], Qt::LeftButton);
    EXPECT_EQ(selected, (std::vector<int>{3, 4, 2}));
}

TEST_F(VUMetersForm, QueuedLevelsShowOncePerUpdateAndMaximaAtTheEnd) {
    TfVUMeters form;
    form.CreateMeter(3);
    form.CreateMeter(7);
    form.show();
    auto& levels = engine::ChannelLevelPairs();
    levels[3].left = 32767;
    levels[3].right = 16384;
    form.AddChnlVolLevels();
    levels[3].left = 0;
    levels[3].right = 0;
    // The second call queues silence behind the loud pair, while the maximum keeps the 32767 of
    // the first.
    form.AddChnlVolLevels();
    ASSERT_EQ(form.ChnlVolumes[3].size(), 2u);
    EXPECT_EQ(form.ChnlVolumes[5].size(), 0u); // no meter, nothing queued
    EXPECT_FLOAT_EQ(form.MaxChnlVolumes[3].Vol_L, 32767);

    // Without a master pair nothing is shown.
    std::deque<TVolLevel> master;
    form.ShowVolLevels(master);
    // Both pairs are still waiting, so the call without a master pair took nothing from the
    // queues.
    EXPECT_EQ(form.ChnlVolumes[3].size(), 2u);
    master.push_back({32767, 32767});
    engine::RunState().PeakLevelL = 32767;
    form.ShowVolLevels(master);
    EXPECT_FLOAT_EQ(form.VUMeterMain->Value(0), 1.0f);
    EXPECT_FLOAT_EQ(form.VUMeterMain->MaxValue(0), 1.0f);
    EXPECT_FLOAT_EQ(form.AllVUMeters[3]->Value(0), 1.0f);
    EXPECT_NEAR(form.AllVUMeters[3]->Value(1), 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(form.AllVUMeters[3]->MaxValue(0), 1.0f);
    // The same master pair serves again; what moves on is the channel's queue, whose second pair
    // is the silence.
    form.ShowVolLevels(master);
    EXPECT_FLOAT_EQ(form.AllVUMeters[3]->Value(0), 0.9f); // silence falls off
    EXPECT_TRUE(form.ChnlVolumes[3].empty());

    // Clears the shown values and the form's collected maxima, but not the marks on the meters,
    // which stay until NullMax.
    form.ResetLevels();
    EXPECT_EQ(form.AllVUMeters[3]->Value(0), 0.0f);
    EXPECT_FLOAT_EQ(form.AllVUMeters[3]->MaxValue(0), 1.0f); // held maxima stay
    EXPECT_EQ(form.MaxChnlVolumes[3].Vol_L, 0.0f);
    levels[7].left = 8000;
    form.AddChnlVolLevels();
    form.ShowMaxLevels();
    EXPECT_NEAR(form.AllVUMeters[7]->Value(0), 8000 / 32767.0f, 1e-6);
    form.NullMax();
    EXPECT_EQ(form.AllVUMeters[3]->MaxValue(0), 0.0f);
}

TEST_F(VUMetersForm, SwitchesFollowAndSetTheRecords) {
    // Set before the group is made, because its check box starts from this record.
    engine::ReverbSettings(4).Enabled = false;
    TfVUMeters form;
    form.CreateMeter(4);
    form.show();
    EXPECT_FALSE(form.cbREs[4]->isChecked());
    form.SetReverbState(4, true);
    EXPECT_TRUE(form.cbREs[4]->isChecked());
    EXPECT_FALSE(engine::ReverbSettings(4).Enabled); // a state shown, not a user change
    form.cbREs[4]->click();
    EXPECT_TRUE(engine::ReverbSettings(4).Enabled == form.cbREs[4]->isChecked());
    bool mainReverb = false;
    form.hooks.MainReverbState = [&mainReverb](bool on) { mainReverb = on; };
    // Unticked first, so that the click surely turns it on whatever state it started in.
    form.cbREMain->setChecked(false);
    form.cbREMain->click();
    EXPECT_TRUE(mainReverb);
    EXPECT_TRUE(engine::ReverbSettings(-1).Enabled);
    form.UpdateCaption("/songs/a.t2arr", "/songs/a.mid", true);
    EXPECT_EQ(form.windowTitle(), "Channel output levels - a.t2arr");
    // TearDown leaves the reverb records alone, so the test puts them back itself.
    engine::ReverbSettings(-1).Enabled = false;
    engine::ReverbSettings(4).Enabled = false;
}

} // namespace
} // namespace tv
