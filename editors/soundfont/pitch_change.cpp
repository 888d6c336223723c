/*
 * Changes a wave's pitch by resampling it with a windowed-sinc filter in fixed point. Root key and
 * cents become a length factor r, PlanPitchChange turns r into a time step and an output limit,
 * and ResampleWave walks the input with that step, summing both filter wings around each position.
 * PitchedHeader scales the loop points by the same r. A plan is fit for ResampleWave only after a
 * Ready result.
 */
#include "editors/soundfont/pitch_change.h"

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

constexpr double kCutoff = 0.90;
constexpr double kKaiserBeta = 9.0;
constexpr int kNa = 7; // fractional bits of a table position
// 256 entries times 128 is 32768, the scale of the 15-bit phase in ResampleWave, so a phase serves
// directly as a table position when plan.Up is set.
constexpr int64_t kOneSample = int64_t{kImpPerSample} << kNa;

double BesselI0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; k < 60; ++k) {
        term *= (x / 2 / k) * (x / 2 / k);
        sum += term;
    }
    return sum;
}

// Coefficient at table position h (7 fractional bits), interpolated between entries.
int32_t Coefficient(int64_t h) {
    // For h = 200 the entry is 1 and frac 72, giving Imp()[1] plus 72/128 of the step to entry 2.
    // h >> kNa must stay below kImpSize.
    const auto entry = static_cast<size_t>(h >> kNa);
    const int32_t frac = static_cast<int32_t>(h & 127);
    int32_t c = Imp()[entry];
    if (frac > 0) c += (ImpD()[entry] * frac) / 128;
    return c;
}

int64_t Tap(int64_t h, int16_t x) {
    return (int64_t{Coefficient(h)} * x) / 16384;
}

// Both wings at a fixed spacing in table positions: `step` per input sample; the right wing
// starts at `right`.
int64_t Filter(std::span<const int16_t> x, size_t i, int64_t left, int64_t right, int64_t step) {
    int64_t v = 0;
    for (int64_t h = left, k = static_cast<int64_t>(i); (h >> kNa) < kImpSize; h += step) {
        v += Tap(h, x[k]);
        if (k == 0) break;
        --k;
    }
    const auto n = static_cast<int64_t>(x.size());
    // x[i + 1] is read before its bound is tested, so the caller must ensure i + 1 < n.
    for (int64_t h = right, k = static_cast<int64_t>(i) + 1; (h >> kNa) < kImpSize; h += step) {
        v += Tap(h, x[k]);
        if (k + 1 >= n) break;
        ++k;
    }
    return v;
}

} // namespace

const std::array<int16_t, kImpSize>& Imp() {
    static const std::array<int16_t, kImpSize> table = [] {
        std::array<int16_t, kImpSize> t{};
        const double i0Beta = BesselI0(kKaiserBeta);
        for (int i = 0; i < kImpSize; ++i) {
            const double x = M_PI * kCutoff * i / kImpPerSample;
            const double sinc = i == 0 ? 1.0 : std::sin(x) / x;
            const double pos = static_cast<double>(i) / kImpSize;
            const double window = BesselI0(kKaiserBeta * std::sqrt(1 - pos * pos)) / i0Beta;
            t[i] = static_cast<int16_t>(std::lround(32767 * sinc * window));
        }
        return t;
    }();
    return table;
}

const std::array<int16_t, kImpSize>& ImpD() {
    static const std::array<int16_t, kImpSize> table = [] {
        std::array<int16_t, kImpSize> t{};
        // The last entry stays 0, so positions past the last coefficient hold its value.
        for (int i = 0; i + 1 < kImpSize; ++i)
            t[i] = static_cast<int16_t>(Imp()[i + 1] - Imp()[i]);
        return t;
    }();
    return table;
}

double PitchLengthFactor(double newRoot, int workingRoot, double newCorrection) {
    double r = 1;
    // The base is one cent, 2^(1/1200): a root raised from 60 to 72 gives a = 12 and r of about
    // 0.5. With both roundings 0, r stays exactly 1, which PlanPitchChange tests for.
    const long a = std::lround(newRoot - workingRoot);
    if (a != 0) r = std::pow(1.000577789, -100.0 * static_cast<double>(a));
    const long b = std::lround(newCorrection);
    if (b != 0) r *= std::pow(1.000577789, -static_cast<double>(b));
    return r;
}

PitchPlanResult PlanPitchChange(double r, uint32_t workingLength, PitchPlan& plan) {
    if (r == 1) return PitchPlanResult::NothingToDo;
    const double q = 1 / r;
    plan.R = r;
    plan.Up = q < 1;
    // With r = 2 the step is 16384, half an input sample per output value.
    plan.Dt = std::llround(q * 32768);
    plan.Limit = std::llround(workingLength * r) + 5;
    if (plan.Limit < 0) return PitchPlanResult::TooLarge;
    if (plan.Limit == 0) return PitchPlanResult::TooSmall;
    return PitchPlanResult::Ready;
}

std::vector<int16_t> ResampleWave(std::span<const int16_t> x, const PitchPlan& plan) {
    std::vector<int16_t> out;
    out.reserve(static_cast<size_t>(plan.Limit));
    const size_t n = x.size();
    // At r = 0.5 the stretched wing spans 12 input samples instead of 6; halving the scale to 6564
    // offsets the doubled number of taps.
    const int64_t scale = plan.Up ? kImpUnityScale : std::llround(plan.R * kImpUnityScale);
    const int64_t dhb = std::llround(plan.R * 32768);
    int64_t t = 0;
    for (int64_t j = 0; j < plan.Limit; ++j, t += plan.Dt) {
        const auto i = static_cast<size_t>(t >> 15);
        if (i >= n || i + 1 >= n) break;
        const int64_t ph = t & 0x7FFF;
        // Distance to the next input sample: t = 49152 gives i = 1 and ph = p2 = 16384.
        const int64_t p2 = (-t) & 0x7FFF;
        int64_t v = 0;
        if (plan.Up) {
            // A p2 of 0 means t lies on x[i], so x[i + 1] is a full sample away; starting at 0
            // would give it the peak coefficient too.
            v = Filter(x, i, ph, p2 == 0 ? kOneSample : p2, kOneSample);
        } else {
            const int64_t right = (p2 * dhb) >> 15;
            v = Filter(x, i, (ph * dhb) >> 15, ph == 0 ? right + dhb : right, dhb);
        }
        const int64_t y = ((v * scale) / 4 + 4096) / 8192;
        // Filter overshoot can leave the 16-bit range, and a plain cast would wrap it.
        out.push_back(static_cast<int16_t>(std::clamp<int64_t>(y, -32768, 32767)));
    }
    return out;
}

PitchHeader PitchedHeader(PitchHeader h, double r, int newRoot, uint32_t count) {
    h.Startloop = static_cast<uint32_t>(std::lround(h.Startloop * r));
    h.Endloop = static_cast<uint32_t>(std::lround(h.Endloop * r));
    h.OriginalKey = static_cast<uint8_t>(newRoot);
    h.Correction = 0;
    h.NumSamples = count;
    return h;
}

} // namespace tv
