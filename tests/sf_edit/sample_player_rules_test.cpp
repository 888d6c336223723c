// The sample player's buffer plan, filler and cursor: one exact buffer for short unlooped data,
// loops on the editor's points (the partner on its own), bounded reads, the calibration sine,
// the volume bar's gain and clipping, and both wrap rules of the cursor.
#include "editors/soundfont/sample_player_cursor.h"
#include "editors/soundfont/sample_player_fill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

namespace tv {
namespace {

// Consecutive values make each output value name its source index: with first = 1, index 5 reads
// as 6.
std::vector<int16_t> Ramp(size_t n, int first = 1) {
    std::vector<int16_t> v(n);
    std::iota(v.begin(), v.end(), int16_t(first));
    return v;
}

PlayChannels Mono(std::vector<int16_t> data) {
    PlayChannels ch;
    // The length has to be read before the move on the next line, which gives the vector's
    // contents away.
    ch.WorkingLength = int64_t(data.size());
    ch.Ch1 = std::move(data);
    return ch;
}

PlayChannels Stereo(std::vector<int16_t> left, std::vector<int16_t> right) {
    // The working length comes from the left channel alone; the partner may have a different
    // length.
    PlayChannels ch = Mono(std::move(left));
    ch.Ch2 = std::move(right);
    ch.Stereo = true;
    return ch;
}

// The start is the first index of the loop body and the end is one past its last. The loop
// checkbox and its enabled state are separate flags, and the cursor tests set them apart from each
// other.
void Loop(WavePlayControls& c, int64_t start, int64_t end) {
    c.LoopStart = start;
    c.LoopEnd = end;
    c.LoopedChecked = true;
    c.LoopedEnabled = true;
}

// Sizes count values over both channels, so 3000 stereo frames are 6000 values. A single buffer of
// the exact size is planned for unlooped data of 6000 values, while 6144 values or a loop of any
// length shown here bring two buffers of 6144.
TEST(SfEditPlayerFill, BufferPlanByLoopAndSize) {
    struct Row {
        PlayChannels ch;
        bool looped;
        int buffers;
        size_t values;
    };
    const Row rows[] = {
        {Mono(Ramp(100)), false, 1, 100}, // 200 bytes
        {Mono(Ramp(100)), true, 2, 6144},
        {Mono(Ramp(6144)), false, 2, 6144},
        {Stereo(Ramp(4000), Ramp(4000)), false, 2, 6144}, // 8000 values
        {Stereo(Ramp(3000), Ramp(3000)), false, 1, 6000},
    };
    for (const Row& row : rows) {
        const PlayBufferPlan plan = PlanPlayBuffers(row.ch, row.looped);
        EXPECT_EQ(plan.Buffers, row.buffers) << row.ch.WorkingLength;
        EXPECT_EQ(plan.Values, row.values) << row.ch.WorkingLength;
    }
}

TEST(SfEditPlayerFill, MonoUnloopedFillsOnceThenEnds) {
    const PlayChannels ch = Mono(Ramp(100));
    WavePlayControls c;
    PlayBufferFiller f(ch, c);
    // The buffer starts with sevens so that the zeros expected after the second call must have
    // been written by Fill.
    std::vector<int16_t> buf(100, 7);
    EXPECT_EQ(f.Fill(buf.data(), buf.size()), 100u);
    EXPECT_EQ(buf, ch.Ch1);
    // Fill returns how many values came from the data, not the size of the buffer, so 0 marks the
    // end.
    EXPECT_EQ(f.Fill(buf.data(), buf.size()), 0u);
    EXPECT_TRUE(f.Finished());
    EXPECT_EQ(buf, std::vector<int16_t>(100, 0));
}

TEST(SfEditPlayerFill, LoopWrapsAtTheEndAndPastTheDataIsSilence) {
    const PlayChannels ch = Mono(Ramp(20));
    WavePlayControls c;
    Loop(c, 5, 8);
    PlayBufferFiller f(ch, c);
    std::vector<int16_t> buf(12);
    f.Fill(buf.data(), buf.size());
    // Index 7, value 8, is the last before the end point 8; playback then returns to index 5,
    // value 6.
    EXPECT_EQ(buf, (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7, 8, 6, 7, 8, 6}));
    // A loop end beyond the data reads silence there instead of past the end.
    Loop(c, 18, 25);
    PlayBufferFiller g(ch, c);
    std::vector<int16_t> big(30);
    g.Fill(big.data(), big.size());
    EXPECT_EQ(big[19], 20);
    for (int i = 20; i < 25; ++i)
        EXPECT_EQ(big[size_t(i)], 0) << i;
    EXPECT_EQ(big[25], 19); // back at the loop start (index 18)
}

TEST(SfEditPlayerFill, StereoInterleavesAndThePartnerLoopsByItsOwnPointsOrTheSamples) {
    WavePlayControls c;
    Loop(c, 2, 4);
    PlayChannels ch = Stereo(Ramp(10, 1), Ramp(10, 101));
    // Twelve values are six frames of left and right; partner values are the left ones plus 100,
    // so a swapped or shifted channel is visible.
    std::vector<int16_t> buf(12);
    {
        PlayBufferFiller f(ch, c); // the partner follows the sample's loop
        f.Fill(buf.data(), buf.size());
        EXPECT_EQ(buf, (std::vector<int16_t>{1, 101, 2, 102, 3, 103, 4, 104, 3, 103, 4, 104}));
    }
    ch.PartnerLoopStart = 5;
    ch.PartnerLoopEnd = 6;
    {
        PlayBufferFiller f(ch, c);
        f.Fill(buf.data(), buf.size());
        // The left channel wraps after index 3 to index 2, while the partner runs on through
        // indices 4 and 5 because its own loop ends at 6. Each channel therefore needs its own
        // position.
        EXPECT_EQ(buf, (std::vector<int16_t>{1, 101, 2, 102, 3, 103, 4, 104, 3, 105, 4, 106}));
    }
    // A shorter partner plays silence where it has no data.
    PlayChannels shortPartner = Stereo(Ramp(10, 1), Ramp(3, 101));
    Loop(c, 2, 6);
    PlayBufferFiller f(shortPartner, c);
    f.Fill(buf.data(), buf.size());
    EXPECT_EQ(buf, (std::vector<int16_t>{1, 101, 2, 102, 3, 103, 4, 0, 5, 0, 6, 0}));
}

TEST(SfEditPlayerFill, UnloopedStereoEndsWithThePartner) {
    const PlayChannels ch = Stereo(Ramp(4), Ramp(4, 11));
    WavePlayControls c;
    PlayBufferFiller f(ch, c);
    std::vector<int16_t> buf(12, 9);
    // Four frames give eight values. The remaining four are overwritten with silence, and the
    // short fill alone is enough to set Finished.
    EXPECT_EQ(f.Fill(buf.data(), buf.size()), 8u);
    EXPECT_TRUE(f.Finished());
    EXPECT_EQ(buf, (std::vector<int16_t>{1, 11, 2, 12, 3, 13, 4, 14, 0, 0, 0, 0}));
}

TEST(SfEditPlayerFill, SineOnlyPlaysTheRootPitchForTheSamplesDuration) {
    // The data is a constant 1000, so any of it leaking into the output would show as an offset in
    // the mean.
    PlayChannels ch = Mono(std::vector<int16_t>(44100, 1000));
    ch.SineStep = SinePhaseStep(69, 0, 44100); // A4
    // SineStep is the phase advance per value in radians; times the rate and divided by a full
    // turn it gives hertz.
    EXPECT_NEAR(ch.SineStep * 44100 / (2 * M_PI), 440.0, 0.05);
    WavePlayControls c;
    c.Sine = true;
    c.Only = true;
    PlayBufferFiller f(ch, c);
    std::vector<int16_t> out(50'000);
    // The sine has no end of its own, so the 44100 values of the sample bound it within the larger
    // buffer.
    EXPECT_EQ(f.Fill(out.data(), out.size()), 44100u);
    double sumSq = 0, sum = 0;
    int crossings = 0;
    for (size_t i = 0; i < 44100; ++i) {
        sum += out[i];
        sumSq += double(out[i]) * out[i];
        // A rising zero crossing occurs once per period, so one second of 440 Hz gives 440; one at
        // the very start may go uncounted, hence the tolerance of one.
        if (i > 0 && out[i - 1] < 0 && out[i] >= 0) ++crossings;
    }
    EXPECT_NEAR(sum / 44100, 0, 50);                                    // no DC from the data
    EXPECT_NEAR(std::sqrt(sumSq / 44100), 32767 / std::sqrt(2.0), 100); // the sine alone
    EXPECT_NEAR(crossings, 440, 1);
    EXPECT_EQ(out[44100], 0);
}

TEST(SfEditPlayerFill, VolumeBarGainIsReadPerBufferAndClips) {
    struct Row {
        int bar;
        int16_t in, out;
    };
    // The bar runs downwards: negative is louder. The rows fit a gain of 10^(-bar / 200), so -100
    // gives 3.162 and 100 gives 0.316. At -100 an input of 20000 would become 63245 and is held at
    // 32767.
    for (const Row& row : {Row{0, 1000, 1000}, Row{-100, 1000, 3162}, Row{100, 1000, 316},
                           Row{-100, 20000, 32767}, Row{-100, -20000, -32768}}) {
        const PlayChannels ch = Mono(std::vector<int16_t>(10, row.in));
        WavePlayControls c;
        c.Volume = row.bar;
        PlayBufferFiller f(ch, c);
        int16_t v[2];
        f.Fill(v, 2);
        EXPECT_EQ(v[1], row.out) << row.bar << " " << row.in;
    }
    const PlayChannels ch = Mono(std::vector<int16_t>(10, 1000));
    WavePlayControls c;
    PlayBufferFiller f(ch, c);
    int16_t v[2];
    f.Fill(v, 2);
    // The filler sees this change although it was built earlier, so it works on the caller's
    // controls, which must outlive it.
    c.Volume = 100;
    f.Fill(v, 2);
    EXPECT_EQ(v[0], 316);
}

TEST(SfEditPlayerCursor, PositionsMapOntoTheViewWithBothWrapRules) {
    WavePlayControls c;
    c.WorkingLength = 1000;
    c.Width = 500;
    c.Level = 2; // one pixel per sample
    c.ViewStart = 100;
    struct Row {
        bool checked, enabled;
        int64_t loopStart, loopEnd, played;
        int x;
        bool stop;
    };
    for (const Row& row : {
             // The position 150 has not reached the loop end and stays as played; less the view
             // start of 100 it is column 50. In the next row 250 mod 200 + 200 gives 250, column
             // 150.
             Row{true, true, 200, 400, 150, 50, false},
             Row{true, true, 200, 400, 450, 150, false},   // (450 − 200) mod 200 + 200
             Row{true, true, 400, 200, 450, 350, false},   // no loop body: as played
             Row{false, true, 200, 400, 450, 350, false},  // 450 mod 400 + 400
             Row{false, true, 200, 600, 1100, 1000, true}, // at the working length: stop
             Row{false, true, 0, 8, 450, 350, false},      // an end of 8 or less: as played
             Row{false, false, 200, 400, 450, 350, false},
         }) {
        c.LoopedChecked = row.checked;
        c.LoopedEnabled = row.enabled;
        c.LoopStart = row.loopStart;
        c.LoopEnd = row.loopEnd;
        const PlayCursor cur = MapPlayPosition(row.played, c);
        // The column is not limited to the view's width: the stopping row gives 1000 in a view 500
        // wide.
        EXPECT_EQ(cur.X, row.x) << row.played;
        EXPECT_EQ(cur.StopReports, row.stop) << row.played;
    }
}

TEST(SfEditPlayerCursor, ReportsNewColumnsWithThePreviousOneUntilTheRunStops) {
    WavePlayControls c;
    c.WorkingLength = 1000;
    c.Width = 1000;
    c.LoopStart = 200;
    c.LoopEnd = 600;
    c.LoopedEnabled = true;
    // The reporter remembers the last column between calls, so the order of the calls below
    // matters.
    PlayCursorReporter r;
    int x = 0, prev = 0;
    ASSERT_TRUE(r.Report(10, c, x, prev));
    EXPECT_EQ(x, 10);
    // -1 means that there is no earlier cursor line to erase.
    EXPECT_EQ(prev, -1);
    EXPECT_FALSE(r.Report(10, c, x, prev)); // same column
    EXPECT_FALSE(r.Report(-5, c, x, prev)); // left of the view
    c.ForgetCursor = true;                  // the window redrew without the cursor
    ASSERT_TRUE(r.Report(20, c, x, prev));
    EXPECT_EQ(prev, -1);
    // With looping enabled but unchecked, 1100 mod 600 + 600 is 1100 again, which is past the
    // working length of 1000.
    ASSERT_TRUE(r.Report(1100, c, x, prev)); // reported, and the last one of this run
    EXPECT_EQ(x, 1100);
    // Position 30 would be a new column, but the stop is remembered by the reporter and silences
    // later calls.
    EXPECT_FALSE(r.Report(30, c, x, prev));
}

} // namespace
} // namespace tv
