#include "engine/effects/effect_values.h"
#include "engine/effects/equalizer.h"
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace tv::engine {
namespace {

double ResponseDb(const PeakCoefficients& c, double f, double fs) {
    const std::complex<double> z = std::polar(1.0, -2 * M_PI * f / fs); // z^-1
    const std::complex<double> h =
        (c.b0 + c.b1 * z + c.b2 * z * z) / (1.0 + c.a1 * z + c.a2 * z * z);
    return 20 * std::log10(std::abs(h));
}

TEST(Equalizer, GainAtEachCentre) {
    for (int fs : {44100, 48000}) {
        TEqualizer eq;
        eq.Init(-1);
        int8_t gains[10] = {15, -15, 6, -6, 3, 12, -12, 9, -9, 1};
        eq.CreateBands(fs, 2048, gains);
        for (int b = 0; b < 10; ++b) {
            double centre = double(fs) * TEqualizer::kCentres[b] / 44100;
            EXPECT_NEAR(ResponseDb(eq.fEQsL[b].Coefficients(), centre, fs), gains[b], 0.05)
                << "band " << b << " at " << fs;
        }
    }
}

TEST(Equalizer, SetGainBandsAndAll) {
    TEqualizer eq;
    eq.Init(3);
    EXPECT_EQ(eq.MidiChnl, 3);
    eq.SetGain(2, 5);
    EXPECT_EQ(eq.Gains[2], 5); // stored also before the filters exist
    eq.CreateBands(44100, 64, nullptr);
    EXPECT_EQ(eq.fEQsR[2].Gain(), 5);
    eq.SetGain(10, 7); // beyond the band count: nothing
    EXPECT_EQ(eq.Gains[9], 0);
    eq.SetGain(-1, -4); // negative band: all bands
    for (int b = 0; b < 10; ++b) {
        EXPECT_EQ(eq.Gains[b], -4);
        EXPECT_EQ(eq.fEQsL[b].Gain(), -4);
    }
    eq.ClearBands();
    for (int b = 0; b < 10; ++b) {
        EXPECT_EQ(eq.Gains[b], 0);
        EXPECT_EQ(eq.fEQsL[b].Gain(), 0);
    }
}

TEST(Equalizer, FlatPassesSignalUnchanged) {
    TEqualizer eq;
    eq.Init(-1);
    eq.CreateBands(44100, 256, nullptr);
    float l[256], r[256];
    for (int i = 0; i < 256; ++i)
        l[i] = r[i] = float(1000 * std::sin(i * 0.1));
    float l0[256];
    std::copy(l, l + 256, l0);
    eq.Process(l, r);
    for (int i = 0; i < 256; ++i)
        ASSERT_NEAR(l[i], l0[i], 1e-3);
}

TEST(Equalizer, BandsMoveWithTheRate) {
    EXPECT_EQ(std::lround(48000.0 * TEqualizer::kCentres[9] / 44100), 17415);
    InitEQs();
    EXPECT_EQ(Equalizers()[0].MidiChnl, -1);
    EXPECT_EQ(Equalizers()[64].MidiChnl, 63);
    EXPECT_FALSE(Equalizers()[5].Enabled);
}

// Every band at +15 dB: a constant input comes out as it went in (a bell passes DC at unity)
// and a 2 Hz swell within 1 dB; the lowest bell lifts 32 Hz by its 15 dB.
TEST(Equalizer, PassesDcAndSubsonicAtUnity) {
    auto gainDb = [](double f) {
        TEqualizer eq;
        eq.Init(-1);
        int8_t gains[10];
        std::fill(std::begin(gains), std::end(gains), int8_t(15));
        eq.CreateBands(44100, 2048, gains);
        std::vector<float> l(2048), r(2048);
        double in = 0, out = 0;
        for (int block = 0, n = 0; block < 87; ++block) {
            for (int i = 0; i < 2048; ++i, ++n)
                l[size_t(i)] = r[size_t(i)] = float(300 * std::cos(2 * M_PI * f * n / 44100));
            const std::vector<float> dry = l;
            eq.Process(l.data(), r.data());
            if (block < 44) continue;
            for (size_t i = 0; i < 2048; ++i)
                in += double(dry[i]) * dry[i], out += double(l[i]) * l[i];
        }
        eq.DestroyBands();
        return 10 * std::log10(out / in);
    };
    EXPECT_NEAR(gainDb(0), 0, 0.05);
    EXPECT_NEAR(gainDb(2), 0, 1);
    EXPECT_GT(gainDb(32), 14);
}

// An arrangement's value list is read up to one value past what it should hold: ten gains and
// the switch are taken, a longer list (a megabyte of commas) is refused as a whole.
TEST(Equalizer, ValueListsAreReadOnlyAsFarAsNeeded) {
    const std::string commas(10'000'000, ',');
    EXPECT_EQ(SplitValues(commas, 11).size(), 12u);
    EXPECT_EQ(SplitValues("1,2,3", 11), (std::vector<std::string>{"1", "2", "3"}));
    struct Case {
        std::string value;
        bool got;
    } cases[] = {{"3,0,0,0,0,0,0,0,0,-2,1", true},
                 {"3,0,0,0,0,0,0,0,0,-2,1,", false},
                 {commas, false},
                 {"3,0,0,0,0,0,0,0,0,-2", false}};
    for (const Case& c : cases) {
        MemIniFile ini;
        ini.WriteString("Equalizer10", "Default", c.value);
        TEqualizer eq;
        eq.Init(-1);
        eq.GetFromArrangement(ini);
        EXPECT_EQ(eq.GotFromArr, c.got) << c.value.substr(0, 40);
        if (c.got) {
            EXPECT_EQ(eq.Gains[0], 3);
            EXPECT_EQ(eq.Gains[9], -2);
            EXPECT_TRUE(eq.Enabled);
        }
    }
}

} // namespace
} // namespace tv::engine
