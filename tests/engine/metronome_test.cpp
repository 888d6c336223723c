/*
 * Tests the two ways a beat can sound. MetronomeClick holds a ready sound and adds it to the
 * output frame by frame: Start places it, Mix adds one frame, and BlockDone carries the position
 * into the next block. For a preset's notes, MetronomeNotes lends out note records from a fixed
 * pool, and SetupMetronomeVoices sets length, pan, volume and filter on the voices of such a note.
 */
#include "engine/render/metronome.h"
#include "engine/voice/filter_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tv::engine {
namespace {

// The click is mixed from the beat's frame on, with the pan's side gains and the volume, and
// carries on into the next block from its first frame.
TEST(MetronomeClick, MixedFromTheBeatFrameWithPanAndVolume) {
    MetronomeClick click(44100);
    const std::vector<float>& sound = click.Sound();
    ASSERT_GT(sound.size(), 1000u);
    ASSERT_LT(sound.size(), 4410u); // shorter than a tenth of a second
    // The side gains are 1 - pan / 50 and 1 + pan / 50: a pan of 25 gives 0.5 on the left and 1.5
    // on the right, and their sum stays 2.
    struct Case {
        int pan;
        float wantL, wantR;
    } cases[] = {{0, 1, 1}, {-50, 2, 0}, {50, 0, 2}, {25, 0.5f, 1.5f}};
    for (const Case& c : cases) {
        const uint32_t beatFrame = 2000;
        click.Start(c.pan, beatFrame);
        std::vector<float> L(4096), R(4096);
        for (uint32_t block = 0; block < 2; ++block)
            for (uint32_t i = 0; i < 2048; ++i) {
                click.Mix(i, 0.5f, L[block * 2048 + i], R[block * 2048 + i]);
                // Called once after the block's last frame. With the beat at frame 2000, 48 frames
                // of the click fall into the first block and the rest has to go on at frame 0 of
                // the next.
                if (i == 2047) click.BlockDone();
            }
        for (uint32_t i = 0; i < beatFrame; ++i)
            ASSERT_EQ(L[i], 0.0f) << i;
        for (size_t j = 0; j < sound.size(); ++j) {
            ASSERT_FLOAT_EQ(L[beatFrame + j], sound[j] * 0.5f * c.wantL) << c.pan << " " << j;
            ASSERT_FLOAT_EQ(R[beatFrame + j], sound[j] * 0.5f * c.wantR) << c.pan << " " << j;
        }
        EXPECT_EQ(L[beatFrame + sound.size()], 0.0f);
        EXPECT_FALSE(click.Running());
    }
}

TEST(MetronomeClick, ANewBeatRestartsTheClick) {
    MetronomeClick click(8000);
    click.Start(0, 0);
    float l = 0, r = 0;
    click.Mix(0, 1, l, r);
    click.Mix(1, 1, l, r);
    // The first click has played two frames and is still running. The new start drops its
    // remainder, so frame 4 is silent and frame 5 has the sound's first sample.
    click.Start(0, 5);
    float l2 = 0, r2 = 0;
    click.Mix(4, 1, l2, r2);
    EXPECT_EQ(l2, 0.0f);
    click.Mix(5, 1, l2, r2);
    EXPECT_EQ(l2, click.Sound()[0]);
}

// Records for the preset's notes: one per sounding click, reused once its render data are gone.
TEST(MetronomeNotes, NoteOnChannelNineAtTheBeat) {
    MetronomeNotes notes;
    TrackDataRec beat;
    beat.When = 960;
    beat.Ctrl = 245;
    beat.Trck = 1;
    ExtraEventRec data;
    std::vector<TrackDataRec*> taken;
    for (int i = 0; i < 16; ++i) {
        TrackDataRec* n = notes.Take(beat, 76);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->When, 960);
        EXPECT_EQ(n->Ctrl, kNoteOn);
        EXPECT_EQ(n->Note, 76);
        EXPECT_EQ(n->Vel, 127);
        EXPECT_EQ(n->Chnl, kMetronomeChannel);
        // Render data mark a record as in use; without them the next Take could return the same
        // record.
        n->E = &data; // sounding
        taken.push_back(n);
    }
    // All 16 records are sounding, so the next beat gets none rather than cutting one off.
    EXPECT_EQ(notes.Take(beat, 76), nullptr);
    taken[5]->E = nullptr;
    EXPECT_EQ(notes.Take(beat, 76), taken[5]);
    EXPECT_EQ(beat.Ctrl, 245); // the beat itself stays a beat
    int sounding = 0;
    notes.ForEachSounding([&](TrackDataRec& n) {
        ++sounding;
        n.E = nullptr;
    });
    // Record 5 was taken again but has no render data yet, so it does not count. The callback may
    // clear E during the walk.
    EXPECT_EQ(sounding, 15);
}

TEST(SetupMetronomeVoices, HalfSecondPanVolumeAndFilter) {
    // Fills the filter rows for this rate before the voices below take pointers into them.
    ComputeFilterCoeffs(44100);
    struct Case {
        uint8_t loopType;
        uint32_t size;
        uint16_t fc;
        uint32_t wantLength;
        bool wantFilter;
        uint16_t wantFc;
    } cases[] = {
        {0, 10000, 9000, 0, true, 9000},       // short one-shot: plays to its end
        {1, 10000, 9000, 22050, true, 9000},   // looping: half a second
        {0, 22051, 13507, 22050, true, 13507}, // longer than half a second
        {0, 22050, 13600, 0, false, 13508},    // cut-off above 13507: filter off
    };
    // Half a second is 22050 frames. A one-shot of exactly that size still gets length 0 and plays
    // to its end; one frame more and it is cut.
    for (const Case& c : cases) {
        ExtraEventRec e;
        WNoteWaveRec v;
        v.WLoopType = c.loopType;
        v.WSize = c.size;
        v.WFilterFc = c.fc;
        v.WlpFilterQ = 100;
        v.WlpFilter.defined = true;
        // Stale values, here and in WShiftFactorPW, show that setup clears the filter's history
        // and returns the pitch factor to WShiftFactor0.
        v.WlpFilter.history_0 = 5;
        v.WShiftFactor0 = 1.25f;
        v.WShiftFactorPW = 3;
        v.WFilter_c = FilterTables().FilterTable_c[10];
        v.WFilter_r = FilterTables().FilterTable_r[10];
        e.WTRz.push_back(&v);
        SetupMetronomeVoices(e, 1, 44100, -25, 0.8f);
        EXPECT_EQ(e.WKeyState, KEY_SHORT);
        EXPECT_EQ(e.WLength, c.wantLength) << c.size;
        EXPECT_EQ(e.WlpFilterMix, 1.0f);
        EXPECT_FALSE(e.WUseWlpFilterMix);
        EXPECT_EQ(e.WSf2FileType, 1);
        EXPECT_FLOAT_EQ(v.WRpan, 0.5f);
        EXPECT_FLOAT_EQ(v.WLpan, 1.5f);
        // The pan of -25 gives 1.5 on the left and 0.5 on the right; the volume of 0.8 makes them
        // 1.2 and 0.4.
        EXPECT_FLOAT_EQ(v.WVolumeL, 1.2f);
        EXPECT_FLOAT_EQ(v.WVolumeR, 0.4f);
        EXPECT_EQ(v.WShiftFactorPW, 1.25f);
        EXPECT_EQ(v.WlpFilter.defined, c.wantFilter);
        EXPECT_EQ(v.WFilterFc, c.wantFc);
        EXPECT_EQ(v.WFilterFc0, c.wantFc);
        EXPECT_EQ(v.WFilterFcNew, c.wantFc);
        EXPECT_FLOAT_EQ(v.WlpFilter.gain, float(std::pow(10.0, -0.2)));
        EXPECT_EQ(v.WlpFilter.history_0, 0.0f);
        // Columns count from a cut-off of 1500, so 9000 reads column 7500. With the filter off,
        // 13508 still reads a valid column, 12008.
        EXPECT_EQ(v.WlpFilter.c, FilterTables().FilterTable_c[10][c.wantFc - 1500]);
        EXPECT_EQ(v.WlpFilter.r, FilterTables().FilterTable_r[10][c.wantFc - 1500]);
    }
}

} // namespace
} // namespace tv::engine
