// Our peaking bands against sox's "equalizer" effect (bandwidth in octaves) on sine tones.
#include "engine/effects/equalizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tv::engine {
namespace {

// The "RMS lev dB" that sox reports for a file.
double SoxRmsDb(const std::string& file) {
    // The statistics go to standard error, so they are merged into the pipe.
    std::string cmd = "sox '" + file + "' -n stats 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return NAN;
    char line[256];
    // Stays NAN when no line matches, which makes the comparison in the test fail instead of
    // passing by chance.
    double value = NAN;
    while (std::fgets(line, sizeof line, p))
        if (std::sscanf(line, "RMS lev dB %lf", &value) == 1) break;
    pclose(p);
    return value;
}

bool Shell(const std::string& cmd) {
    return std::system((cmd + " 2>/dev/null").c_str()) == 0;
}

TEST(EqualizerPeer, BandsUpToFourKilohertzMatchSox) {
    if (!Shell("sox --version >/dev/null")) GTEST_SKIP() << "sox is not installed";
    const int fs = 44100;
    const std::string dir = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    struct Case {
        int band;
        int gain;
        double toneFactor; // tone frequency relative to the band centre
    } cases[] = {{0, 12, 1.0}, {2, -9, 1.0},  {4, 6, 0.5}, {5, 12, 1.0},
                 {5, 12, 2.0}, {6, -12, 1.0}, {7, 9, 1.0}, {7, 9, 0.7}};
    for (const auto& c : cases) {
        const double centre = TEqualizer::kCentres[c.band];
        const double tone = centre * c.toneFactor;
        const std::string in = dir + "/tone.wav", out = dir + "/eq.wav";
        // The floating-point file adds no coarse rounding, and the 20 dB cut leaves headroom for a
        // boost of 12 dB.
        ASSERT_TRUE(Shell("sox -n -r 44100 -c 1 -b 32 -e floating-point '" + in +
                          "' synth 2 sine " + std::to_string(tone) + " gain -20"));
        ASSERT_TRUE(Shell("sox '" + in + "' '" + out + "' equalizer " + std::to_string(centre) +
                          " 2o " + std::to_string(c.gain)));
        // The difference of the two levels is the gain at this tone, so the tone's own level
        // cancels out.
        const double soxGain = SoxRmsDb(out) - SoxRmsDb(in);

        TSimplePeakFilter filter;
        filter.SetSampleRate(fs);
        filter.SetFrequency(centre);
        filter.SetBandwidth(TEqualizer::kBandwidth);
        filter.SetGain(c.gain);
        PeakCoefficients k = filter.Coefficients();
        const double w = 2 * M_PI * tone / fs;
        const double cr = std::cos(w), ci = -std::sin(w), c2r = std::cos(2 * w),
                     c2i = -std::sin(2 * w);
        // Evaluates the filter's transfer function on the unit circle at the tone's frequency,
        // with real and imaginary parts kept apart; the leading 1 of the denominator is its
        // normalised first coefficient.
        const double nr = k.b0 + k.b1 * cr + k.b2 * c2r, ni = k.b1 * ci + k.b2 * c2i;
        const double dr = 1 + k.a1 * cr + k.a2 * c2r, di = k.a1 * ci + k.a2 * c2i;
        // Squared magnitudes need the factor 10 instead of 20, which also saves two square roots.
        const double ours = 10 * std::log10((nr * nr + ni * ni) / (dr * dr + di * di));
        EXPECT_NEAR(ours, soxGain, 0.3) << "band " << c.band << " tone " << tone;
    }
}

} // namespace
} // namespace tv::engine
