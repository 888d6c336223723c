// The pitch analysis of the wave editor: the FFT against a plain DFT, the spectrum peaks and
// their rules, no analysis of unusable samples, and the detected pitch of generated tones.
#include "editors/soundfont/root_key_detect.h"
#include "editors/soundfont/wave_fft.h"
#include "tests/sf_edit/wave_dsp_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace tv {
namespace {

// The output packs half a spectrum into n doubles: out[0] to out[n/2] hold the real parts of bins
// 0 to n/2, and out[n/2 + k] holds the imaginary part of bin k. Bins 0 and n/2 have no imaginary
// slot because that part is zero for real input, so n/2 + 1 real and n/2 - 1 imaginary values fill
// the array exactly.
TEST(SfEditRootKeyFft, RealFftMatchesPlainDft) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> value(-32768, 32767);
    for (size_t n : {32u, 64u, 512u, 4096u}) {
        SCOPED_TRACE(n);
        std::vector<double> in(n), out(n);
        for (double& v : in)
            v = value(rng);
        RealFft(in, out);
        for (size_t k = 0; k <= n / 2; ++k) {
            std::complex<double> bin = 0;
            // Reducing j * k modulo n keeps the angle within one turn, which leaves the factor
            // unchanged but avoids rounding loss at large products.
            for (size_t j = 0; j < n; ++j)
                bin += in[j] * std::polar(1.0, -2 * M_PI * double(j * k % n) / double(n));
            // The allowance grows with the largest sum a bin can reach, 32768 times n; for n =
            // 4096 it is about 0.13.
            const double tolerance = 1e-9 * 32768 * double(n);
            ASSERT_NEAR(out[k], bin.real(), tolerance) << "bin " << k;
            if (k > 0 && k < n / 2) ASSERT_NEAR(out[n / 2 + k], bin.imag(), tolerance) << k;
        }
    }
}

// Loop points and the Rom flag keep their defaults, so a test that needs them sets them on the
// returned source.
PitchSource SourceOf(const std::vector<int16_t>& wave, uint32_t rate = 44100) {
    PitchSource s;
    s.Wave = wave;
    s.NumSamples = static_cast<uint32_t>(wave.size());
    s.SampleRate = rate;
    return s;
}

TEST(SfEditRootKeyCalcFFT, SoxSineOf440HzIsKey69WithoutCorrection) {
    if (!test::HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
    const std::string raw = test::TempPath("root_key_a4.raw");
    test::Run("sox -D -r 44100 -n -b 16 -c 1 -t s16 '" + raw +
              "' synth 65536s sine 440 vol 0.9 2>&1");
    const std::vector<int16_t> wave = test::ReadRaw(raw);
    ASSERT_EQ(wave.size(), 65536u);
    // The 65536 values give bins 44100 / 65536 = 0.673 Hz apart, and 440 / 0.673 = 653.9 puts the
    // peak in bin 654. The centre of that bin is about 440.08 Hz, so the 0.01 Hz limit on FFTFreq
    // asks for more than the peak index can give.
    const PitchAnalysis a = CalcFFT(SourceOf(wave));
    EXPECT_EQ(a.FSize, 32768);
    EXPECT_EQ(a.FMax1_I, 654);
    EXPECT_NEAR(a.FFTFreq, 440.0, 0.01);
    EXPECT_EQ(a.FFTRootKey, 69);
    EXPECT_EQ(a.FFTCorr, 0);
    // The flag changes the octave number in the name: key 69 reads A5 without it and A3 with it.
    EXPECT_EQ(PitchResultText(a, false), "69 (A5=440.0Hz) + Correction 0 cent");
    EXPECT_EQ(PitchResultText(a, true), "69 (A3=440.0Hz) + Correction 0 cent");
}

TEST(SfEditRootKeyCalcFFT, UnusableSamplesGiveNoSpectrum) {
    const std::vector<int16_t> tone = test::Sine(440, 44100, 4096);
    struct Case {
        const char* what;
        std::vector<int16_t> wave;
        uint32_t rate;
        bool rom;
    };
    const Case cases[] = {
        {"31 values", std::vector<int16_t>(tone.begin(), tone.begin() + 31), 44100, false},
        {"32 zeros", std::vector<int16_t>(32, 0), 44100, false},
        {"quiet: |x| sum 4",
         {1, -1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
          0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         44100,
         false},
        {"ROM sample", tone, 44100, true},
        {"rate 0", tone, 0, false},
        {"no data", {}, 44100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PitchSource s = SourceOf(c.wave, c.rate);
        s.Rom = c.rom;
        const PitchAnalysis a = CalcFFT(s);
        EXPECT_EQ(a.FSize, 0);
        EXPECT_TRUE(a.FFTSpectrum.empty());
        // A negative frequency means that no analysis ran, unlike the 0 that noise gives after a
        // completed one.
        EXPECT_LT(a.FFTFreq, 0);
    }
}

TEST(SfEditRootKeyCalcFFT, WorkingLengthIsTheShorterOfHeaderAndData) {
    const std::vector<int16_t> tone = test::Sine(440, 44100, 5000);
    PitchSource s = SourceOf(tone);
    s.NumSamples = 1000; // header shorter than the data: 512 values analysed
    EXPECT_EQ(CalcFFT(s).FSize, 256);
    s.NumSamples = 100000; // data shorter than the header
    // Of the 5000 values present, 4096 is the largest power of two that fits, and FSize is half of
    // it.
    EXPECT_EQ(CalcFFT(s).FSize, 2048);
}

// Two sines at 44100 Hz over 65536 values.
std::vector<int16_t> TwoSines(double f1, double a1, double f2, double a2) {
    const auto low = test::Sine(f1, 44100, 65536, 20000 * a1);
    const auto high = test::Sine(f2, 44100, 65536, 20000 * a2);
    std::vector<int16_t> sum(low.size());
    // The two int16_t values are added as int, so a sum beyond the 16-bit range reaches ToWave
    // without wrapping.
    for (size_t j = 0; j < sum.size(); ++j)
        sum[j] = test::ToWave(low[j] + high[j]);
    return sum;
}

TEST(SfEditRootKeyCalcFFT, PeakRulesChooseTheFundamentalAndDropSameKeyPeaks) {
    // One bin is about 0.67 Hz wide, so the 1 Hz limits below accept a peak one bin away from the
    // tone.
    const double bin = 44100.0 / 65536;
    // A fundamental with more than half the strength under a stronger second harmonic
    // becomes the first peak.
    const PitchAnalysis strongFundamental = CalcFFT(SourceOf(TwoSines(220, 0.7, 440, 1.0)));
    EXPECT_NEAR(strongFundamental.FMax1_I * bin, 220, 1);
    EXPECT_EQ(strongFundamental.FMax2_I, strongFundamental.FMax1_I); // moved up, not kept
    EXPECT_EQ(strongFundamental.FFTRootKey, 57);

    // A weak peak on the same key as the first one is no second peak.
    const auto sameKey = test::PartialTone(
        440, 0, 1, [](int) { return 1.0; }, 44100, 65536, 0, 16000, 1);
    // 446 Hz lies about 23 cents above 440 Hz and so still rounds to key 69. The two peaks are
    // some nine bins apart, so it is the key rule that drops the second one, not a lack of
    // resolution. A dropped peak shows as FMax2_I equal to FMax1_I.
    std::vector<int16_t> mixed = test::Sine(446, 44100, 65536, 5000);
    for (size_t j = 0; j < mixed.size(); ++j)
        mixed[j] = test::ToWave(mixed[j] + sameKey[j]);
    const PitchAnalysis dropped = CalcFFT(SourceOf(mixed));
    EXPECT_EQ(dropped.FMax2_I, dropped.FMax1_I);
    EXPECT_EQ(dropped.FFTRootKey, 69);

    // A peak a fifth up stays.
    const PitchAnalysis fifth = CalcFFT(SourceOf(TwoSines(440, 1.0, 660, 0.4)));
    EXPECT_NEAR(fifth.FMax1_I * bin, 440, 1);
    EXPECT_NEAR(fifth.FMax2_I * bin, 660, 1);
}

TEST(SfEditRootKeyCalcFFT, NoiseHasNoStablePeriod) {
    const PitchAnalysis a = CalcFFT(SourceOf(test::WhiteNoise(16384, 20000, 3)));
    EXPECT_GT(a.FSize, 0);
    // Zero says that a spectrum was computed but no period was found in it; PitchResultText turns
    // this into its own message.
    EXPECT_EQ(a.FFTFreq, 0);
    EXPECT_EQ(PitchResultText(a, false), "Not found???");
}

TEST(SfEditRootKeyCalcFFT, LoopIsAnalysedWhenPresent) {
    // An attack at 300 Hz, then a looped part at 500 Hz.
    std::vector<int16_t> wave = test::Sine(300, 44100, 8192);
    const std::vector<int16_t> sustain = test::Sine(500, 44100, 8820); // 100 periods
    wave.insert(wave.end(), sustain.begin(), sustain.end());
    PitchSource s = SourceOf(wave);
    // At 500 Hz a period is 88.2 values, so the 882 values of the loop hold ten whole periods and
    // repeat without a jump. The 8192 values before it are at 300 Hz, so a result near 500 Hz
    // shows that the loop points steer the analysis.
    s.Startloop = 8192;
    s.Endloop = 8192 + 882; // ten periods
    EXPECT_NEAR(CalcFFT(s).FFTFreq, 500, 0.05);
}

TEST(SfEditRootKeyCalcFFT, SineBetweenBinsIsMeasuredAtItsOwnFrequency) {
    // Frequencies off the padded spectrum's bins, where interpolating between bins is off most.
    const struct {
        double hz;
        uint32_t rate;
        size_t length;
    } tones[] = {{440.0 + 0.4 * 44100.0 / 262144, 44100, 65536},
                 {97.31, 22050, 40000},
                 {1234.567, 32000, 20000},
                 {3951.07, 44100, 8192}};
    for (const auto& t : tones) {
        SCOPED_TRACE(t.hz);
        // The limit is relative, so it means the same musical distance for each tone: at 440 Hz it
        // is about 0.0009 Hz.
        EXPECT_NEAR(CalcFFT(SourceOf(test::Sine(t.hz, t.rate, t.length), t.rate)).FFTFreq, t.hz,
                    t.hz * 2e-6); // 0.003 cent
    }
}

// Pitch of the analysis in cents above key 0.
double DetectedCents(const PitchAnalysis& a) {
    return a.FFTRootKey * 100.0 - a.FFTCorr;
}

// The fixed seed makes the tones repeatable. The draws share one generator, so adding, removing or
// moving a draw changes the tones that follow.
TEST(SfEditRootKeyAccuracy, GeneratedTonesWithinThreeCents) {
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> key(24, 99), kind(0, 2), rateIndex(0, 2);
    std::uniform_real_distribution<double> detune(-45, 45), seconds(0.25, 1.5), stretch(1e-4, 5e-4);
    const uint32_t rates[] = {22050, 32000, 44100};
    int within = 0;
    double worst = 0;
    constexpr int kTones = 200;
    for (int t = 0; t < kTones; ++t) {
        const uint32_t rate = rates[rateIndex(rng)];
        const double f0 = 8.176 * std::pow(2.0, (key(rng) * 100 + detune(rng)) / 1200);
        // Kind 0 is a single partial, kind 1 has twelve partials falling as 1/n, and kind 2 has
        // twelve falling by a factor of 0.7 each, with their frequencies stretched by b.
        const int k = kind(rng);
        const double b = k == 2 ? stretch(rng) : 0;
        const auto length = static_cast<size_t>(seconds(rng) * rate);
        const auto wave = test::PartialTone(
            f0, b, k == 0 ? 1 : 12, [k](int n) { return k == 1 ? 1.0 / n : std::pow(0.7, n - 1); },
            rate, length, static_cast<size_t>(0.03 * rate), 26000, t);
        const PitchAnalysis a = CalcFFT(SourceOf(wave, rate));
        // Stretching moves the first partial too, to f0 * sqrt(1 + b). At b = 5e-4 that is about
        // 0.43 cents, a visible part of the three allowed, so the reference includes it.
        const double error = DetectedCents(a) - test::CentsOf(f0 * std::sqrt(1 + b));
        worst = std::max(worst, std::abs(error));
        within += std::abs(error) <= 3;
    }
    std::printf("generated tones: %d of %d within 3 cents, worst %.2f cents\n", within, kTones,
                worst);
    // Four of the 200 tones may miss the limit; the worst error is printed but not checked.
    EXPECT_GE(within, kTones * 98 / 100);
}

} // namespace
} // namespace tv
