#include "engine/voice/interpolation.h"
#include "engine_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tv::engine {
namespace {

using engine::ImpTables;

TEST(BandLimited, TablesFromTheWindowedSinc) {
    test::BuildEngineTables();
    const auto& imp = ImpTables().ImpTable;
    const auto& d = ImpTables().ImpDTable;
    const int first[] = {32767, 32766, 32764, 32760, 32755, 32749};
    const int firstD[] = {-1, -2, -4, -5, -6, -8};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(imp[k], first[k]) << k;
        EXPECT_EQ(d[k], firstD[k]) << k;
    }
    EXPECT_EQ(imp[1535], -1);
    EXPECT_EQ(d[1535], 0);
    for (int k = 0; k + 1 < engine::kImpSize; ++k)
        ASSERT_EQ(d[k], imp[k + 1] - imp[k]) << k;
    int taps = imp[0];
    for (int m = 1; m < 6; ++m)
        taps += 2 * imp[256 * m];
    EXPECT_NEAR(taps, 36417, 10);
    // Zero crossings every 256 / 0.9 entries.
    int sign = 1;
    std::vector<int> crossings;
    for (int k = 1; k < 1450; ++k)
        if ((sign > 0 && imp[k] < 0) || (sign < 0 && imp[k] > 0)) {
            crossings.push_back(k);
            sign = -sign;
        }
    const int expected[] = {285, 569, 854, 1139};
    ASSERT_GE(crossings.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(crossings[i], expected[i], 2);
}

// A mono voice over `data`, not looping unless told.
WNoteWaveRec VoiceOver(const std::vector<int16_t>& data) {
    WNoteWaveRec v;
    v.Wave.L = data.data();
    v.WSize = uint32_t(data.size());
    return v;
}

TEST(BandLimited, ConstantInputGivesPointEightNineAtEveryFraction) {
    test::BuildEngineTables();
    const std::vector<int16_t> data(64, 10000);
    const WNoteWaveRec v = VoiceOver(data);
    for (int fraction = 0; fraction < 32768; fraction += 37) {
        const int64_t pos = (int64_t(30) << 15) + fraction;
        ASSERT_NEAR(engine::FilterUp(v, pos, false, {}), 8905, 20) << fraction;
    }
    for (int fraction : {0, 1, 127, 128, 16384, 32767})
        EXPECT_NEAR(engine::FilterUp(v, (int64_t(30) << 15) + fraction, false, {}), 8905, 20);
}

TEST(BandLimited, WingsStopAtTheDataEdges) {
    test::BuildEngineTables();
    const std::vector<int16_t> data(8, 10000);
    const WNoteWaveRec v = VoiceOver(data);
    // Near both ends only the taps inside the sample count (the sanitizer checks the reads); the
    // cut wings lose their negative lobes, so the value rises a little above the usual gain.
    const int atStart = engine::FilterUp(v, 16384, false, {});
    const int atEnd = engine::FilterUp(v, (int64_t(6) << 15) + 16384, false, {});
    EXPECT_NEAR(atStart, 9879, 10);
    EXPECT_EQ(atEnd, atStart); // the same taps mirrored
    const int down = engine::FilterDn(v, (int64_t(6) << 15) + 1000, false, 16384, 6564, {});
    EXPECT_GT(down, 0);
}

TEST(BandLimited, LoopingVoiceReadsOnFromTheLoopStart) {
    test::BuildEngineTables();
    // 20 samples, then a loop of samples 20..35 repeated: the unrolled data and a looping voice
    // over the short data must give the same values near the loop end.
    std::vector<int16_t> shortData, unrolled;
    for (int i = 0; i < 36; ++i)
        shortData.push_back(int16_t(8000 * std::sin(i * 0.7) + 100 * i));
    unrolled = shortData;
    for (int rep = 0; rep < 3; ++rep)
        for (int i = 20; i < 36; ++i)
            unrolled.push_back(shortData[i]);
    WNoteWaveRec looping = VoiceOver(shortData);
    looping.WSLoop = 20;
    looping.WELoop = 35;
    const WNoteWaveRec flat = VoiceOver(unrolled);
    for (int64_t pos : {(int64_t(33) << 15) + 5000, int64_t(35) << 15, (int64_t(35) << 15) + 1}) {
        EXPECT_EQ(engine::FilterUp(looping, pos, true, {}), engine::FilterUp(flat, pos, false, {}));
        EXPECT_EQ(engine::FilterDn(looping, pos, true, 16384, 6564, {}),
                  engine::FilterDn(flat, pos, false, 16384, 6564, {}));
    }
}

TEST(BandLimited, SidesOfStereoFramesAndLinkedPairs) {
    test::BuildEngineTables();
    std::vector<int16_t> frames;
    for (int i = 0; i < 40; ++i) {
        frames.push_back(1000);
        frames.push_back(-2000);
    }
    WNoteWaveRec stereo;
    stereo.Wave.L = frames.data();
    stereo.WStereoData = true;
    stereo.WSize = 40;
    const int64_t pos = (int64_t(20) << 15) + 777;
    EXPECT_NEAR(engine::FilterUp(stereo, pos, false, {false, false}), 890.5, 5);
    EXPECT_NEAR(engine::FilterUp(stereo, pos, false, {true, false}), -1781, 8);

    const std::vector<int16_t> left(40, 1000), right(40, 3000);
    WNoteWaveRec linked = VoiceOver(left);
    linked.Wave.R = right.data();
    linked.WStereoLink = true;
    EXPECT_NEAR(engine::FilterUp(linked, pos, false, {false, true}), 2671.5, 10);
}

// RMS of FilterDn output at step 2 for a sine of `cycles` per input sample.
double DownsampledRms(double cycles) {
    std::vector<int16_t> data(4000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = int16_t(std::lrint(10000 * std::sin(2 * M_PI * cycles * i)));
    const WNoteWaveRec v = VoiceOver(data);
    double sum = 0;
    int n = 0;
    for (int64_t pos = int64_t(100) << 15; pos < (int64_t(3900) << 15); pos += 2 << 15, ++n) {
        const double y = engine::FilterDn(v, pos + 12345, false, 16384, 6564, {});
        sum += y * y;
    }
    return std::sqrt(sum / n);
}

TEST(BandLimited, FilterDnAtStepTwoKeepsToneAboveNewNyquistDown) {
    test::BuildEngineTables();
    const double pass = DownsampledRms(0.05); // well inside the new band
    EXPECT_NEAR(pass, 10000 / std::sqrt(2.0) * 0.8905, 10000 * 0.02);
    // The new Nyquist frequency is 0.25 cycles per input sample; the six-sample filter's
    // transition band ends near 1.3 times that.
    for (double cycles : {0.325, 0.35, 0.4, 0.45, 0.49})
        EXPECT_LT(20 * std::log10(DownsampledRms(cycles) / pass), -40) << cycles;
}

} // namespace
} // namespace tv::engine
