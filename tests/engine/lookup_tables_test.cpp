/*
 * Compares chosen entries of the engine's precomputed tables with closed formulas or with printed
 * values. Each test starts with BuildEngineTables and then reads the shared objects behind
 * Tables() and FilterTables(), so none depends on another having run first. Two tests disturb that
 * shared state: one clears the built flag so that the tables are made again, the other moves the
 * filter tables to 22050 Hz and then back to 44100 Hz.
 */
#include "engine/voice/filter_tables.h"
#include "engine/voice/lookup_tables.h"
#include "engine_fixture.h"
#include "platform/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tv::engine {
namespace {

using engine::Tables;

TEST(LookupTables, InitBuildsOnceAndLogs) {
    std::vector<std::string> lines;
    SetLogCapture([&](const std::string& line) { lines.push_back(line); });
    // With the flag cleared the next call has to build, even if an earlier test filled the tables.
    // Init_4 then finds the flag set, so a second log line would mean a second build.
    Tables().TablesBuilt = false;
    test::BuildEngineTables();
    engine::Init_4();
    // The capture holds a reference to the local vector, so it is removed before an ASSERT can
    // leave the test.
    SetLogCapture(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "SynthRender initialization");
    EXPECT_TRUE(Tables().TablesBuilt);
    // The filter tables were built for the current rate (44.1 kHz): omega of 1500 cents.
    EXPECT_NEAR(engine::FilterTables().FilterOmega[0],
                2 * M_PI * 8.176 * std::exp2(1500 / 1200.0) / 44100, 1e-8);
}

struct TellingValue {
    int index;
    double value;
    double tolerance; // half a unit of the printed last digit
};

TEST(LookupTables, EnvDecayTableTellingValues) {
    test::BuildEngineTables();
    const TellingValue rows[] = {
        {1, 0.99203, 5e-6},    {100, 0.44933, 5e-6}, {300, 0.09072, 5e-6},
        {662, 0.00501, 5e-6},  {663, 0.00500, 5e-6}, {700, 0.00456, 5e-6},
        {1000, 0.00099, 5e-6}, {1083, 4e-6, 1e-6},   {1084, 0, 0},
    };
    for (const TellingValue& r : rows)
        EXPECT_NEAR(Tables().EnvDecayTable[r.index], r.value, r.tolerance) << "index " << r.index;
    EXPECT_EQ(Tables().EnvDecayTable[0], 1.0f);
    EXPECT_EQ(Tables().EnvDecayTable[1499], 0.0f);
    EXPECT_GT(Tables().EnvDecayTable[1083], 0.0f);
    EXPECT_EQ(Tables().EnvDecaySteps, 1084);
    // From about 0.005 at index 663, 420 steps of 1.1894e-5 take off 0.0049955. That leaves about
    // 4e-6 at 1083, less than one more step, so 1084 is the first zero.
    EXPECT_NEAR(Tables().EnvDecayStep, 1.1894e-5, 5e-10);
    // The tail is a straight line: equal steps from 663 to 1083.
    for (int i = 664; i <= 1083; ++i)
        ASSERT_NEAR(Tables().EnvDecayTable[i - 1] - Tables().EnvDecayTable[i],
                    Tables().EnvDecayStep, 1e-9)
            << i;
}

TEST(LookupTables, AttackCurveTellingValues) {
    test::BuildEngineTables();
    const TellingValue rows[] = {
        {0, 0, 0},           {1, 0.0009, 5e-5},   {50, 0.0588, 5e-5}, {100, 0.1546, 5e-5},
        {250, 0.6072, 5e-5}, {400, 0.9551, 5e-5}, {498, 1, 0},        {499, 1, 0},
    };
    for (const TellingValue& r : rows)
        EXPECT_NEAR(Tables().AttackCurve[r.index], r.value, r.tolerance) << "index " << r.index;
}

TEST(LookupTables, SineVelocityAndSemitoneTables) {
    test::BuildEngineTables();
    const auto& t = Tables();
    EXPECT_EQ(t.LfoSine[0], 0.0f);
    EXPECT_NEAR(t.LfoSine[500], std::sin(2 * M_PI * 500 / 1999), 1e-7);
    EXPECT_NEAR(t.LfoSine[1999], 0.0, 1e-6); // the sine closes its period at 1999
    EXPECT_EQ(t.VelCurve[0], 1.0f);
    // One minus the square of index / 127: 64 gives 1 - 4096 / 16129, about 0.746.
    EXPECT_NEAR(t.VelCurve[64], 1 - 4096.0 / 16129, 1e-7);
    EXPECT_EQ(t.VelCurve[127], 0.0f);
    EXPECT_NEAR(engine::SemitoneRatio(12), 2.0, 1e-6);
    EXPECT_NEAR(engine::SemitoneRatio(-64), std::pow(1.059463094, -64), 1e-9);
    EXPECT_EQ(engine::SemitoneRatio(0), 1.0f);
    EXPECT_NEAR(t.InvSinhScale, 1 / std::sinh(2.5), 1e-7);
    EXPECT_NEAR(t.InvTanhScale, 1 / std::tanh(2.5), 1e-7);
    EXPECT_NEAR(t.SemitoneFactor, -17.312340, 1e-5);
}

TEST(FilterTables, RebuildKeepsRowsInPlace) {
    test::BuildEngineTables();
    auto& f = engine::FilterTables();
    // Voices keep pointers to these rows, so a rebuild has to change the values and leave the
    // addresses alone.
    const float* row = f.FilterTable_c[30];
    const float before = row[6000];
    engine::ComputeFilterCoeffs(22050);
    EXPECT_EQ(row, f.FilterTable_c[30]);
    EXPECT_NE(row[6000], before);
    // Entries start at 1500 cents and lie one cent apart, so index 6000 stands for 7500 cents.
    EXPECT_NEAR(f.FilterOmega[6000], 2 * M_PI * 8.176 * std::exp2(7500 / 1200.0) / 22050, 1e-6);
    engine::ComputeFilterCoeffs(44100);
    EXPECT_EQ(row[6000], before);
}

} // namespace
} // namespace tv::engine
