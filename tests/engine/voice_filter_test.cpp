/*
 * Checks the voice's low-pass filter against its formula in double precision and against the
 * coefficient tables it takes its values from. The tests prepare a voice, then either feed samples
 * through the filter or move its cutoff and resonance, and look at the output and the state left
 * in the voice. The tables are shared by all voices and have to be built before a filter is
 * started, so each test begins with that step. A table row stands for ten units of resonance, and
 * a column is the cutoff minus 1500.
 */
#include "engine/voice/filter_tables.h"
#include "engine/voice/voice_filter.h"
#include "engine_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tv::engine {
namespace {

using engine::FilterTables;

// Pole radius and angle of the formula, in double precision.
struct Poles {
    double rho;
    double omega;
};

// The cutoff is in cents above 8.176 Hz: 6900 gives 440 Hz and an omega of about 0.0627. There rho
// is about 0.9375 in row 0 and 0.999 in row 30, so a higher row rings longer.
Poles FormulaPoles(int row, int fc) {
    const double w = 2 * M_PI * 8.176 * std::exp2(fc / 1200.0) / 44100;
    const double q2 = 2 * std::pow(10.0, 10 * row / 200.0);
    return {1 - w / (1 / (1 + w) + q2 + w - 2), w};
}

WNoteWaveRec FilteredVoice(int q, int fc) {
    WNoteWaveRec v;
    engine::StartVoiceFilter(v, q, fc);
    // The formula has no gain term, so the gain that depends on resonance is taken out of the
    // comparison.
    v.WlpFilter.gain = 1;
    return v;
}

TEST(VoiceFilter, ImpulseResponseIsThePolePairWithUnityDcGain) {
    test::BuildEngineTables();
    for (int row : {0, 30, 96}) {
        for (int fc : {1500, 4000, 7000, 9000, 11000, 13000}) {
            const Poles p = FormulaPoles(row, fc);
            WNoteWaveRec v = FilteredVoice(row * 10, fc);
            // This is the squared distance of the poles from the point for 0 Hz, so scaling by it
            // makes the gain there 1.
            const double c = 1 + p.rho * p.rho - 2 * p.rho * std::cos(p.omega);
            EXPECT_NEAR(v.WlpFilter.r, p.rho * p.rho, 2e-7) << row << " " << fc;
            EXPECT_NEAR(v.WlpFilter.c, c, 2e-7 + c * 2e-7) << row << " " << fc;
            // h[n] = c rho^n sin((n + 1) omega) / sin(omega)
            ExtraEventRec note;
            double peak = 0;
            std::vector<double> expected, got;
            for (int n = 0; n < 400; ++n) {
                expected.push_back(c * std::pow(p.rho, n) * std::sin((n + 1) * p.omega) /
                                   std::sin(p.omega));
                got.push_back(engine::FilterSample(v.WlpFilter, n == 0 ? 1 : 0, false, note));
                peak = std::max(peak, std::abs(expected.back()));
            }
            // The comparison waits until all samples are computed because its tolerance depends on
            // the peak of the whole response.
            for (int n = 0; n < 400; ++n)
                ASSERT_NEAR(got[n], expected[n], peak * 2e-4 + 1e-7)
                    << "row " << row << " fc " << fc << " n " << n;
        }
    }
    // Gain 1 at 0 Hz: a constant settles at its own value.
    for (int row : {0, 30}) {
        // Row 96 is left out because its poles lie so close to the unit circle that the ringing
        // would not fade in 40000 samples. The slowest case here, row 30 at 4000, has a rho of
        // about 0.99981.
        for (int fc : {4000, 9000, 13000}) {
            WNoteWaveRec v = FilteredVoice(row * 10, fc);
            ExtraEventRec note;
            float y = 0;
            for (int n = 0; n < 40000; ++n)
                y = engine::FilterSample(v.WlpFilter, 1000, false, note);
            EXPECT_NEAR(y, 1000, 0.5) << row << " " << fc;
        }
    }
}

TEST(VoiceFilter, ResonanceSetsRowAndGain) {
    test::BuildEngineTables();
    struct Row {
        int value;
        int returns;
        int q;
        double gain;
    } rows[] = {
        {-5, 0, 0, 1},
        {0, 0, 0, 1},
        {455, 45, 455, std::pow(10, -0.91)},
        {960, 96, 960, std::pow(10, -1.92)},
        {2000, 96, 960, std::pow(10, -1.92)},
    };
    for (const Row& r : rows) {
        WNoteWaveRec v = FilteredVoice(0, 9000);
        // The two arguments are added and the sum limited to 0..960, so -105 + 100 gives 0. The
        // row is the sum divided by 10 and cut off: 455 uses row 45, while the voice keeps 455 and
        // the gain follows from it as 10^(-455 / 500).
        EXPECT_EQ(engine::SetFilterQ(v, r.value - 100, 100), r.returns) << r.value;
        EXPECT_EQ(v.WlpFilterQ, r.q);
        EXPECT_NEAR(v.WlpFilter.gain, r.gain, 1e-6) << r.value;
        EXPECT_EQ(v.WFilter_c, FilterTables().FilterTable_c[r.returns]);
        // Column 7500 is the cutoff 9000 minus 1500.
        EXPECT_EQ(v.WlpFilter.c, FilterTables().FilterTable_c[r.returns][7500]);
        EXPECT_EQ(v.WlpFilter.r, FilterTables().FilterTable_r[r.returns][7500]);
        EXPECT_TRUE(v.WlpFilter.defined);
    }
    // With the cutoff at its top value, a change of resonance alone does not switch the filter on.
    WNoteWaveRec open = FilteredVoice(0, 13508);
    engine::SetFilterQ(open, 0, 300);
    EXPECT_FALSE(open.WlpFilter.defined);
}

TEST(VoiceFilter, CutoffAtNoteStartAndThroughTheSetter) {
    test::BuildEngineTables();
    // At note start the filter is on only for cutoffs below 13400.
    struct Row {
        int fc;
        bool atStart;
    } starts[] = {{13508, false}, {13450, false}, {13400, false}, {13399, true},
                  {1500, true},   {20000, false}, {0, true}};
    for (const Row& r : starts) {
        WNoteWaveRec v;
        engine::StartVoiceFilter(v, 0, r.fc);
        EXPECT_EQ(v.WlpFilter.defined, r.atStart) << r.fc;
        EXPECT_EQ(v.WlpFilter.gain, 1.0f);
        EXPECT_EQ(v.WFilterFc0, v.WFilterFc);
    }
    // The setter limits a + b to 1500..13508 and leaves the filter off at 13508. Unlike a note
    // start, it switches the filter on at 13450.
    struct SetRow {
        int a, b;
        int fc;
        bool defined;
    } sets[] = {{50, 13400, 13450, true},
                {0, 13508, 13508, false},
                {9000, 9000, 13508, false},
                {-3000, 1000, 1500, true},
                {0, 6000, 6000, true}};
    for (const SetRow& s : sets) {
        WNoteWaveRec v;
        engine::StartVoiceFilter(v, 100, 13508);
        EXPECT_EQ(engine::SetFilterFc(v, s.a, s.b), s.fc);
        EXPECT_EQ(v.WFilterFc, s.fc);
        EXPECT_EQ(v.WFilterFcNew, s.fc);
        EXPECT_EQ(v.WlpFilter.defined, s.defined) << s.fc;
        // Resonance 100 selects row 10. The coefficients are stored even where the filter stays
        // off.
        EXPECT_EQ(v.WlpFilter.c, FilterTables().FilterTable_c[10][s.fc - 1500]);
        EXPECT_EQ(v.WlpFilter.r, FilterTables().FilterTable_r[10][s.fc - 1500]);
    }
}

TEST(VoiceFilter, ModulatedCutoffSwitchesOnButNeverOff) {
    test::BuildEngineTables();
    WNoteWaveRec v;
    engine::StartVoiceFilter(v, 0, 13450);
    ASSERT_FALSE(v.WlpFilter.defined);
    v.WModLFOToFilterFc = 100;
    v.WModLFO = -1;
    // The second argument is the modulation envelope's level. The LFO at -1 takes 100 off 13450,
    // and 13350 is low enough to switch the filter on.
    engine::UpdateFilterCutoff(v, 0);
    EXPECT_EQ(v.WFilterFcNew, 13350);
    EXPECT_TRUE(v.WlpFilter.defined);
    EXPECT_EQ(v.WlpFilter.c, FilterTables().FilterTable_c[0][13350 - 1500]);
    v.WModLFO = 1;
    v.WModLFOToFilterFc = -7200;
    v.WModEnvToFilterFc = -7200;
    engine::UpdateFilterCutoff(v, 1); // far below the table: limited to 1500
    EXPECT_EQ(v.WFilterFcNew, 1500);
    v.WModLFOToFilterFc = 100;
    v.WModEnvToFilterFc = 0;
    // The sum starts again from the voice's own cutoff of 13450, not from the 1500 reached before.
    engine::UpdateFilterCutoff(v, 1); // 13550 limited to 13508
    EXPECT_EQ(v.WFilterFcNew, 13508);
    EXPECT_TRUE(v.WlpFilter.defined);
}

TEST(VoiceFilter, DryShareIsMixedBack) {
    test::BuildEngineTables();
    WNoteWaveRec v = FilteredVoice(0, 6000);
    ExtraEventRec note;
    note.WlpFilterMix = 0.25f;
    note.WUseWlpFilterMix = true;
    // First output of an impulse: c x 0.25 through the filter plus the dry 0.75.
    const float first = engine::FilterSample(v.WlpFilter, 1, true, note);
    EXPECT_NEAR(first, v.WlpFilter.c * 0.25f + 0.75f, 1e-7);
    // The third argument of FilterSample was true, which selects the right side, so only
    // history_11 has changed.
    EXPECT_EQ(v.WlpFilter.history_1, 0.0f); // the right side has its own state
    EXPECT_NE(v.WlpFilter.history_11, 0.0f);
}

} // namespace
} // namespace tv::engine
