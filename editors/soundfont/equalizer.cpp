/*
 * Runs a wave through a chain of peaking filters, scales and clips the result, and converts band
 * gains to and from their stored text. ApplyEQ designs one PeakingFilter per band and feeds each
 * value through them in turn, in floating point, so nothing is clipped between bands.
 */
#include "editors/soundfont/equalizer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace tv {

// Frequency must lie between 0 and half the rate, since sn is a divisor. At 0 dB a is 1, numerator
// and denominator agree, and the filter passes its input unchanged.
void PeakingFilter::Design(double rate, double frequency, double octaves, double gainDb) {
    const double a = std::pow(10.0, gainDb / 40);
    const double w0 = 2 * std::numbers::pi * frequency / rate;
    const double sn = std::sin(w0), cs = std::cos(w0);
    const double alpha = sn * std::sinh(std::numbers::ln2 / 2 * octaves * w0 / sn);
    const double a0 = 1 + alpha / a;
    b0_ = (1 + alpha * a) / a0;
    b1_ = -2 * cs / a0;
    b2_ = (1 - alpha * a) / a0;
    a1_ = -2 * cs / a0;
    a2_ = (1 - alpha / a) / a0;
}

double PeakingFilter::Process(double x) {
    const double y = b0_ * x + z1_;
    // z1_ has to be updated first because it needs the previous z2_.
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return y;
}

bool ApplyEQ(std::span<const int16_t> input, const EqGains& gains, EqNormalize normalize,
             std::vector<int16_t>& target) {
    std::array<PeakingFilter, kEqBands> bands;
    for (int b = 0; b < kEqBands; ++b)
        bands[b].Design(kEqDesignRate, kEqFrequencies[b], kEqOctaves, gains[b]);
    std::vector<double> out(input.size());
    double inSum = 0, outSum = 0, outMax = 0;
    for (size_t j = 0; j < input.size(); ++j) {
        double y = input[j];
        inSum += std::abs(y);
        for (auto& band : bands)
            y = band.Process(y);
        outSum += std::abs(y);
        outMax = std::max(outMax, std::abs(y));
        out[j] = y;
    }
    double g = 1;
    if (normalize == EqNormalize::Mean) {
        // Returning here, before target is resized, is what keeps the old target for a silent
        // result.
        if (outSum == 0) return false;
        g = inSum / outSum;
    } else if (normalize == EqNormalize::Maximum) {
        if (outMax == 0) return false;
        // Also raises quiet waves: a peak of 16383.5 is doubled.
        g = 32767 / outMax;
    }
    target.resize(out.size());
    for (size_t j = 0; j < out.size(); ++j) {
        const double v = out[j] * g;
        // Limits are tested before the conversion, as a boosted value may not fit 16 bits.
        target[j] = v > 32767    ? int16_t{32767}
                    : v < -32768 ? int16_t{-32768}
                                 : static_cast<int16_t>(std::lround(v));
    }
    return true;
}

std::string EqPresetText(const EqGains& gains) {
    std::string text;
    for (int b = 0; b < kEqBands; ++b) {
        if (b > 0) text += ',';
        text += std::to_string(gains[b]);
    }
    return text;
}

// "3,0,x,0,0,0,0,0" gives the gains 3 and 0 with Complete false, while an empty value counts as
// one part and gives nothing.
std::optional<EqPresetValues> ParseEqPreset(std::string_view value) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t comma = value.find(',', start);
        parts.push_back(
            value.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (parts.size() != kEqBands) return std::nullopt;
    EqPresetValues result;
    for (std::string_view part : parts) {
        while (!part.empty() && part.front() == ' ')
            part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ')
            part.remove_suffix(1);
        // from_chars does not accept a leading plus sign.
        if (!part.empty() && part.front() == '+') part.remove_prefix(1);
        int v = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
        // Trailing characters, an empty part or a number too large for int all end the reading
        // here.
        if (ec != std::errc() || end != part.data() + part.size() || part.empty()) return result;
        result.Gains.push_back(v);
    }
    result.Complete = true;
    return result;
}

} // namespace tv
