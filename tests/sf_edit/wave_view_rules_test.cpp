// The wave view's arithmetic: zoom levels and pages, wheel zoom at the mouse, the loop-overlay
// centring, loop points by mouse and spin buttons, the min/max pyramid and the planned picture.
#include "editors/soundfont/wave_pyramid.h"
#include "editors/soundfont/wave_view_loop.h"
#include "editors/soundfont/wave_view_picture.h"
#include "editors/soundfont/wave_view_zoom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace tv {
namespace {

// Checks the wave view's arithmetic on plain values, with no window. The zoom tests put a
// WaveViewport through ResetWaveView and then the zoom calls, which work out its view range again
// from the level, the length and the scroll position. The loop tests change a WaveLoop in place,
// one table row at a time. The pyramid test compares range queries with a direct scan. The picture
// tests hand a built pyramid to PlanWavePicture and read the planned coordinates.
TEST(SfEditWaveViewZoom, LargeChangeAndPageFollowTheMaxAndLevel) {
    struct Row {
        int64_t length;
        int level;
        int64_t page;
        int64_t largeChange;
    };
    // A page is (length − 1) / level in whole numbers, at least 1, and LargeChange is a sixteenth
    // of it, kept within 1 and 0x7FFF. So 600'000 / 16 = 37'500 is cut to 32'767, and 199 / 1024 =
    // 0 is raised to 1.
    for (const Row& row : {Row{17, 1, 16, 1}, Row{100'001, 1, 100'000, 100'000 / 16},
                           Row{600'001, 1, 600'000, 0x7FFF}, Row{100'001, 4, 25'000, 25'000 / 16},
                           Row{1'000'001, 1024, 976, 976 / 16}, Row{200, 1024, 1, 1}}) {
        SCOPED_TRACE(row.length);
        WaveViewport v;
        ResetWaveView(v, row.length);
        // A press doubles the level, so a table level that is not a power of two would be overshot
        // and its page would not match.
        while (v.Level < row.level)
            ZoomIn(v, 10);
        EXPECT_EQ(WavePage(v), row.page);
        EXPECT_EQ(v.LargeChange, row.largeChange);
        EXPECT_EQ(v.ScrollPage, std::max<int64_t>(row.page, 10));
        EXPECT_EQ(v.ViewStop - v.ViewStart, std::min(row.page, row.length - 1));
    }
}

TEST(SfEditWaveViewZoom, TopAndBottomLevelsStayAndZoomOutRecomputesTheView) {
    WaveViewport v;
    ResetWaveView(v, 100'001);
    for (int i = 0; i < 12; ++i)
        ZoomIn(v, 1);
    EXPECT_EQ(v.Level, kWaveZoomTop);
    ZoomIn(v, 1);
    EXPECT_EQ(v.Level, kWaveZoomTop);
    // Near the end the view keeps one page before Max.
    v.ScrollPos = 99'990;
    // At level 1024 the page is 100'000 / 1024 = 97. A view from 99'990 would stop at 100'087, so
    // the stop is held at 100'000 and the start is counted back from there.
    ApplyWaveZoom(v, 1);
    EXPECT_EQ(v.ViewStop, 100'000);
    EXPECT_EQ(v.ViewStart, 100'000 - 97);
    for (int i = 0; i < 12; ++i)
        ZoomOut(v, 1);
    EXPECT_EQ(v.Level, 1);
    v.ViewStart = 5; // a stale view is recomputed by the press that changes nothing
    ZoomOut(v, 1);
    EXPECT_EQ(v.Level, 1);
    EXPECT_EQ(v.ViewStart, 0);
    EXPECT_EQ(v.ViewStop, 100'000);
}

TEST(SfEditWaveViewZoom, WheelMovesTheStartByTheSamplesUnderTheMouse) {
    WaveViewport v;
    ResetWaveView(v, 10'001);
    ZoomIn(v, 1); // page 5000, view 0..5000
    // 500 px wide, one pixel of 1.0: (500 − 1) / 5000 px per sample; x 100 → 1002 samples.
    ZoomAtMouse(v, 100, 500, 1.0, 10'001);
    EXPECT_EQ(v.ViewStart, 1002);
    EXPECT_EQ(v.ViewStop, 6002);
    EXPECT_EQ(v.ScrollPos, 1002);
    // Reaching the working length pulls the view back one page before its end.
    ZoomAtMouse(v, 499, 500, 1.0, 10'001);
    // 499 px at 0.0998 px per sample are 5000 samples, which would give 6002..11002. The stop is
    // held at the last sample and the page of 5000 is kept.
    EXPECT_EQ(v.ViewStop, 10'000);
    EXPECT_EQ(v.ViewStart, 5000);
}

TEST(SfEditWaveViewZoom, OverlayCentresOnTheLoopStartWithinTheSample) {
    struct Row {
        int64_t loopStart, start, stop;
    };
    // Length 1001 at 1:4 (page 250).
    for (const Row& row : {Row{500, 375, 625}, Row{50, 0, 250}, Row{990, 750, 1000}}) {
        WaveViewport v;
        ResetWaveView(v, 1001);
        ZoomIn(v, 1);
        ZoomIn(v, 1);
        // Half a page, 125, is taken off the loop start: 500 gives 375..625. For 50 the start
        // would be −75 and is held at 0; for 990 the stop would be 1115, so the view becomes the
        // last page.
        CentreOnLoopStart(v, row.loopStart, 1001);
        EXPECT_EQ(v.ViewStart, row.start) << row.loopStart;
        EXPECT_EQ(v.ViewStop, row.stop) << row.loopStart;
    }
}

TEST(SfEditWaveViewLoop, MouseMovesStartAndEndByTheirRules) {
    // 501 pixels span 500 steps, so the divisor is the width less one: 1000 + 250 × 1000 / 500 =
    // 1500.
    EXPECT_EQ(MouseToSample(250, 501, 1.0, 1000, 2000), 1500);
    struct Row {
        bool start;
        int64_t s;
        WaveLoop before, after;
    };
    const int64_t length = 1000;
    for (const Row& row : {
             // A start moved past the end pushes the end to 10 samples behind it, 600 to 610. An
             // end is taken when start + 10 < s < length − 10, so 110 and 990 are refused while
             // 111 and 989 are accepted.
             Row{true, 300, {100, 500}, {300, 500}},
             Row{true, 600, {100, 500}, {600, 610}}, // beyond the end: the end is pushed
             Row{true, 0, {100, 500}, {100, 500}},   // 0 < s required
             Row{true, 999, {100, 500}, {100, 500}}, // s < length − 1 required
             Row{false, 800, {100, 500}, {100, 800}},
             Row{false, 110, {100, 500}, {100, 500}}, // within 10 of the start
             Row{false, 111, {100, 500}, {100, 111}},
             Row{false, 990, {100, 500}, {100, 500}}, // within 10 of the sample end
             Row{false, 989, {100, 500}, {100, 989}},
         }) {
        WaveLoop loop = row.before;
        MouseToLoopPoint(loop, row.start, row.s, length);
        EXPECT_EQ(loop.Start, row.after.Start) << row.start << " " << row.s;
        EXPECT_EQ(loop.End, row.after.End) << row.start << " " << row.s;
    }
    WaveLoop loop{100, 500};
    MouseToLoopPoint(loop, true, 300, 0);
    EXPECT_EQ(loop.Start, 100);
}

TEST(SfEditWaveViewLoop, SpinButtonsAndRemoveLoop) {
    struct Row {
        LoopSpin spin;
        WaveLoop before, after;
    };
    const int64_t length = 1000;
    for (const Row& row : {
             // A start already at 0 goes to 100 samples before the end, 500 − 100 = 400; with the
             // end at 100 that is 0 again. At the other limits, start equal to end and end at
             // length − 1, the loop stays as it is.
             Row{LoopSpin::StartDown, {10, 500}, {9, 500}},
             Row{LoopSpin::StartDown, {0, 500}, {400, 500}},
             Row{LoopSpin::StartDown, {0, 100}, {0, 100}}, // short loop: stays 0
             Row{LoopSpin::StartUp, {10, 500}, {11, 500}},
             Row{LoopSpin::StartUp, {500, 500}, {500, 500}},
             Row{LoopSpin::EndDown, {10, 500}, {10, 499}},
             Row{LoopSpin::EndDown, {10, 11}, {10, 999}}, // start reached: end to length − 1
             Row{LoopSpin::EndUp, {10, 500}, {10, 501}},
             Row{LoopSpin::EndUp, {10, 999}, {10, 999}},
             Row{LoopSpin::Remove, {10, 500}, {0, 0}},
         }) {
        WaveLoop loop = row.before;
        // True also comes back for presses that leave the loop unchanged, so the result does not
        // tell whether it moved. A length of 0 gives false.
        EXPECT_TRUE(SpinLoop(loop, row.spin, length));
        EXPECT_EQ(loop.Start, row.after.Start) << int(row.spin);
        EXPECT_EQ(loop.End, row.after.End) << int(row.spin);
    }
    WaveLoop loop{10, 500};
    EXPECT_FALSE(SpinLoop(loop, LoopSpin::StartUp, 0));
    EXPECT_EQ(loop.Start, 10);
}

TEST(SfEditWaveViewPyramid, RangesEqualDirectMinMaxAtEveryLevelAndOffset) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> value(-32768, 32767);
    std::vector<int16_t> data(5000);
    for (auto& v : data)
        v = int16_t(value(rng));
    WavePyramid pyr;
    pyr.Build(data);
    // The pyramid's levels may take at most three tenths of the samples' own bytes: 10'000 × 3 /
    // 10 = 3000 here.
    EXPECT_LE(pyr.LevelBytes(), data.size() * sizeof(int16_t) * 3 / 10);
    std::uniform_int_distribution<size_t> pos(0, data.size() - 1);
    for (size_t len : {size_t(1), size_t(15), size_t(16), size_t(17), size_t(33), size_t(100),
                       size_t(1024), size_t(4097), size_t(5000)}) {
        for (int k = 0; k < 60; ++k) {
            const size_t first = k == 0 ? 0 : pos(rng);
            const size_t last = first + len - 1; // may pass the end: clamped
            // The scan needs an end one past the last value, cut to the data: from 4990 with
            // length 100, last is 5089 and ten values are scanned.
            const auto end = data.begin() + std::ptrdiff_t(std::min(last + 1, data.size()));
            auto [lo, hi] = std::minmax_element(data.begin() + std::ptrdiff_t(first), end);
            const WaveExtremes e = pyr.Range(first, last);
            ASSERT_EQ(e.Min, *lo) << first << "+" << len;
            ASSERT_EQ(e.Max, *hi) << first << "+" << len;
        }
    }
}

// A ramp 0, 100, 200 ... so columns are easy to read.
struct PictureFixture {
    std::vector<int16_t> data;
    WavePyramid pyr;
    explicit PictureFixture(size_t n) : data(n) {
        // The ramp starts again every 300 samples, which keeps the values within int16_t.
        for (size_t i = 0; i < n; ++i)
            data[i] = int16_t(i * 100 % 30000);
        pyr.Build(data);
    }
    WavePictureInput Input(int width, int height) const {
        WavePictureInput in;
        // The input points at this fixture's pyramid, so the fixture must outlive the input.
        in.Wave = &pyr;
        in.Width = width;
        in.Height = height;
        in.ViewStart = 0;
        in.ViewStop = int64_t(data.size()) - 1;
        in.StopPosition = int64_t(data.size());
        return in;
    }
};

TEST(SfEditWaveViewPicture, NothingForOneValueOrAnEmptyView) {
    PictureFixture one(1);
    EXPECT_FALSE(PlanWavePicture(one.Input(100, 100)).Draw);
    PictureFixture f(200);
    WavePictureInput in = f.Input(100, 100);
    in.ViewStart = 50;
    in.ViewStop = 50;
    const WavePicture pic = PlanWavePicture(in); // start = stop: the start goes back to 0
    EXPECT_TRUE(pic.Draw);
    EXPECT_EQ(pic.ViewStart, 0);
    EXPECT_EQ(pic.ViewStop, 50);
    in.ViewStart = 0;
    in.ViewStop = 0;
    EXPECT_FALSE(PlanWavePicture(in).Draw);
}

TEST(SfEditWaveViewPicture, ColumnsGreyRegionsAndLoopLines) {
    PictureFixture f(101);
    WavePictureInput in = f.Input(101, 660);
    in.GainBar = 90; // scale 660 / 66000 × 10 = 0.1
    in.StartOffset = 20;
    in.StopPosition = 80;
    in.LoopStart = 30;
    in.LoopEnd = 60;
    WavePicture pic = PlanWavePicture(in);
    ASSERT_TRUE(pic.Draw);
    EXPECT_EQ(pic.Y0, 330);
    EXPECT_EQ(pic.GreyLeft, 20);
    EXPECT_EQ(pic.GreyRightFrom, 80);
    EXPECT_EQ(pic.LoopStartX, 30);
    EXPECT_EQ(pic.LoopEndX, 60);
    // Pen start plus one column per sample (one value each).
    ASSERT_EQ(pic.Trace.size(), 102u);
    EXPECT_EQ(pic.Trace[0].X, 0);
    // Trace[0] is the pen start, so sample i sits at index i + 1. Sample 50 has y −170, above the
    // picture: the plan does not clip it to the height.
    EXPECT_EQ(pic.Trace[51].X, 50);
    EXPECT_EQ(pic.Trace[51].Y, 330 - 500); // 5000 × 0.1

    // OffsetsOnly drops both grey regions although the offsets are still set. ShowLoopStart takes
    // away the start line, and the end line goes because 100 equals ViewStop.
    in.OffsetsOnly = true;
    in.ShowLoopStart = false;
    in.LoopEnd = 100; // not < ViewStop
    pic = PlanWavePicture(in);
    EXPECT_EQ(pic.GreyLeft, 0);
    EXPECT_FALSE(pic.GreyRightFrom);
    EXPECT_FALSE(pic.LoopStartX);
    EXPECT_FALSE(pic.LoopEndX);
}

TEST(SfEditWaveViewPicture, WideViewsDrawMaxThenMinPerColumn) {
    PictureFixture f(1001);
    WavePictureInput in = f.Input(100, 660);
    in.GainBar = 90;
    // After the pen start come 100 columns of ten samples with two points each, then sample 1000
    // alone with one point, 202 in all.
    const WavePicture pic = PlanWavePicture(in);
    // Step 1000 div 100 = 10 samples per column: 101 columns, max and min each.
    ASSERT_EQ(pic.Trace.size(), 1u + 2 * 100 + 1);
    EXPECT_EQ(pic.Trace[1].Y, 330 - 90); // max of 0..900
    EXPECT_EQ(pic.Trace[2].Y, 330);      // min 0
    EXPECT_EQ(pic.Trace[3].X, std::lround(10 * 99 / 1000.0));
}

TEST(SfEditWaveViewPicture, OverlayShiftsTheLoopBodyOntoTheStartLine) {
    PictureFixture f(101);
    WavePictureInput in = f.Input(101, 100);
    in.LoopStart = 60;
    in.LoopEnd = 90;
    in.Overlay = true;
    WavePicture pic = PlanWavePicture(in);
    // The loop is 30 samples long and its body is drawn that much further left, so its start lands
    // at x 30 and its end at x 60, where the loop starts.
    ASSERT_EQ(pic.OverlayMarkX, 30);
    ASSERT_EQ(pic.OverlayTrace.size(), 31u); // 60 .. 90 at x 30 .. 60
    EXPECT_EQ(pic.OverlayTrace.front().X, 30);
    EXPECT_EQ(pic.OverlayTrace.back().X, 60);
    EXPECT_EQ(pic.OverlayTrace.back().Y, pic.Trace[91].Y); // the loop end's value

    // A loop start left of the view: the pen starts at the left edge, no marker.
    in.ViewStart = 70;
    pic = PlanWavePicture(in);
    ASSERT_FALSE(pic.OverlayTrace.empty());
    EXPECT_EQ(pic.OverlayTrace.front().X, 0);
    EXPECT_FALSE(pic.OverlayMarkX);
}

} // namespace
} // namespace tv
