#include "editors/soundfont/fundamental_detect.h"

#include "editors/soundfont/wave_fft.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace tv {
namespace {

constexpr size_t kMinLoopRun = 4096;      // a short loop is repeated to this length
constexpr size_t kMaxSegment = 65536;     // values analysed at most
constexpr size_t kMaxWindow = 8192;       // values compared per lag
constexpr double kLowestFrequency = 25.0; // longest period looked for
constexpr double kHighestFrequency = 13000.0;
constexpr double kDipThreshold = 0.12; // first dip below this is the period
constexpr double kStableLimit = 0.5;   // a best dip above this is no period
constexpr double kSearchRatio = 0.02;  // partial looked for within 2 % (34 cents) of 1/period
constexpr double kShorterPeriodMargin = 0.08; // a period's half (third, quarter) this close wins

size_t NextPowerOfTwo(size_t n) {
    size_t p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

bool LoopUsable(std::span<const int16_t> wave, uint32_t startLoop, uint32_t endLoop) {
    return endLoop > startLoop + 16 && endLoop <= wave.size();
}

// The values the period is looked for in, into seg (kept by the caller between analyses).
void Segment(std::span<const int16_t> wave, uint32_t startLoop, uint32_t endLoop,
             std::vector<double>& seg) {
    seg.clear();
    if (LoopUsable(wave, startLoop, endLoop)) {
        const auto loop = wave.subspan(startLoop, endLoop - startLoop);
        while (seg.size() < kMinLoopRun)
            seg.insert(seg.end(), loop.begin(), loop.end());
    } else {
        const auto rest = wave.subspan(wave.size() / 8);
        seg.assign(rest.begin(),
                   rest.begin() + static_cast<ptrdiff_t>(std::min(rest.size(), kMaxSegment)));
    }
    if (seg.size() > kMaxSegment) seg.resize(kMaxSegment);
}

// Cumulative-mean-normalised difference for lags 0..maxLag over a window of w values, the
// cross terms through one FFT correlation. Both real inputs share one complex transform (the
// window as real part, the compared values as imaginary part); no lag wraps around, since the
// size holds every value compared.
std::vector<double> NormalisedDifference(const std::vector<double>& x, size_t w, size_t maxLag) {
    const size_t m = NextPowerOfTwo(w + maxLag);
    thread_local std::vector<std::complex<double>> z;
    z.assign(m, {});
    for (size_t j = 0; j < w + maxLag; ++j)
        z[j] = {j < w ? x[j] : 0.0, x[j]};
    ComplexFft(z);
    // A = (Z[k] + conj Z[m-k]) / 2, B = (Z[k] - conj Z[m-k]) / 2i; the correlation
    // r(t) = sum a[j] b[j + t] is the inverse transform of conj(A) B, done by conjugation.
    thread_local std::vector<std::complex<double>> c;
    c.resize(m);
    for (size_t k = 0; k < m; ++k) {
        const std::complex<double> zk = z[k], zr = std::conj(z[(m - k) & (m - 1)]);
        const std::complex<double> a = 0.5 * (zk + zr);
        const std::complex<double> b = std::complex<double>(0.0, -0.5) * (zk - zr);
        c[k] = std::conj(std::conj(a) * b);
    }
    ComplexFft(c);
    std::vector<double> cum(w + maxLag + 1, 0.0);
    for (size_t j = 0; j < w + maxLag; ++j)
        cum[j + 1] = cum[j] + x[j] * x[j];
    std::vector<double> d(maxLag + 1, 1.0);
    double running = 0;
    for (size_t t = 1; t <= maxLag; ++t) {
        const double r = c[t].real() / static_cast<double>(m);
        const double diff = std::max(0.0, cum[w] + (cum[t + w] - cum[t]) - 2 * r);
        running += diff;
        d[t] = running > 0 ? diff * static_cast<double>(t) / running : 1.0;
    }
    return d;
}

// A dip at a half, third or quarter of the lag nearly as deep as the lag's own is the period:
// the deeper dip at a multiple is the same period found twice (an octave too low).
size_t ShortestAlikePeriod(const std::vector<double>& d, size_t minLag, size_t best) {
    for (size_t k = 4; k >= 2; --k) {
        const size_t centre = (best + k / 2) / k;
        if (centre < minLag + 2) continue;
        size_t m = centre;
        for (size_t t = centre - 2; t <= centre + 2; ++t)
            if (d[t] < d[m]) m = t;
        if (m > minLag && d[m] < d[best] + kShorterPeriodMargin && d[m] < kStableLimit &&
            d[m] <= d[m - 1] && d[m] <= d[m + 1])
            return m;
    }
    return best;
}

// Lag of the period with parabolic interpolation; 0 when none is stable.
double PeriodLag(const std::vector<double>& d, size_t minLag) {
    const size_t maxLag = d.size() - 1;
    size_t best = 0;
    for (size_t t = minLag; t < maxLag; ++t) {
        if (d[t] < kDipThreshold) {
            while (t + 1 < maxLag && d[t + 1] < d[t])
                ++t;
            best = t;
            break;
        }
    }
    if (best == 0) {
        best = minLag;
        for (size_t t = minLag; t < maxLag; ++t)
            if (d[t] < d[best]) best = t;
        if (d[best] > kStableLimit || best <= minLag) return 0;
    }
    best = ShortestAlikePeriod(d, minLag, best);
    const double l = d[best - 1], c = d[best], r = d[best + 1];
    const double den = l - 2 * c + r;
    return static_cast<double>(best) + (den > 0 ? 0.5 * (l - r) / den : 0.0);
}

// A Hann window of n values, kept for the next sample of the same length.
const std::vector<double>& HannWindow(size_t n) {
    thread_local std::vector<double> window;
    if (window.size() != n) {
        window.resize(n);
        for (size_t j = 0; j < n; ++j)
            window[j] = 0.5 * (1 - std::cos(2 * std::numbers::pi * static_cast<double>(j) /
                                            static_cast<double>(n - 1)));
    }
    return window;
}

// Power of the windowed values' spectrum at `bin` (in units of rate / len), summed directly:
// four phasors a quarter of the run apart keep the rotation's rounding small and the sums
// independent.
double SpectrumPower(const std::vector<double>& xw, double bin) {
    const size_t n = xw.size();
    const double step = -2 * std::numbers::pi * bin / static_cast<double>(n);
    const size_t quarter = n / 4;
    const std::complex<double> turn = std::polar(1.0, step);
    std::complex<double> p[4], sum[4];
    for (size_t q = 0; q < 4; ++q)
        p[q] = std::polar(1.0, step * static_cast<double>(q * quarter));
    for (size_t j = 0; j < quarter; ++j)
        for (size_t q = 0; q < 4; ++q) {
            sum[q] += xw[q * quarter + j] * p[q];
            p[q] *= turn;
        }
    std::complex<double> total = sum[0] + sum[1] + sum[2] + sum[3];
    for (size_t j = 4 * quarter; j < n; ++j)
        total += xw[j] * std::polar(1.0, step * static_cast<double>(j));
    return std::norm(total);
}

// The spectrum's maximum between two bins by golden-section search; the main lobe is one peak.
double PeakBin(const std::vector<double>& xw, double lo, double hi) {
    constexpr double kGolden = 0.6180339887498949;
    constexpr double kTolerance = 1e-3; // bins; under 0.002 cent when the run holds 1000 periods
    double a = hi - kGolden * (hi - lo), b = lo + kGolden * (hi - lo);
    double fa = SpectrumPower(xw, a), fb = SpectrumPower(xw, b);
    while (hi - lo > kTolerance) {
        if (fa < fb) {
            lo = a;
            a = b;
            fa = fb;
            b = lo + kGolden * (hi - lo);
            fb = SpectrumPower(xw, b);
        } else {
            hi = b;
            b = a;
            fb = fa;
            a = hi - kGolden * (hi - lo);
            fa = SpectrumPower(xw, a);
        }
    }
    return 0.5 * (lo + hi);
}

// The first partial: the strongest bin within `reach` (a share of f0) of a Hann-windowed,
// zero-padded spectrum, or the peak its bins climb to past that reach, then the windowed values'
// spectral maximum next to it; f0 itself when that lies over twice the reach away. The whole
// segment is windowed, so a sample re-pitched by a little is measured over the same notes.
double RefinePartial(const std::vector<double>& seg, uint32_t rate, double f0, double reach) {
    constexpr size_t kPadding = 4;
    const size_t len = std::min(seg.size(), kMaxSegment);
    const size_t m = NextPowerOfTwo(len) * kPadding;
    thread_local std::vector<double> windowed, in, out;
    const std::vector<double>& hann = HannWindow(len);
    windowed.resize(len);
    for (size_t j = 0; j < len; ++j)
        windowed[j] = seg[j] * hann[j];
    in.assign(m, 0.0);
    out.resize(m);
    std::copy(windowed.begin(), windowed.end(), in.begin());
    RealFft(in, out);
    thread_local std::vector<float> mag;
    PackedMagnitudes(out, mag);
    const double binHz = static_cast<double>(rate) / static_cast<double>(m);
    // The strongest bin within the period estimate's uncertainty.
    const auto bins = std::max<size_t>(3, static_cast<size_t>(f0 * reach / binHz));
    const auto centre = static_cast<size_t>(std::lround(f0 / binHz));
    if (centre < bins + 1 || centre + bins + 1 >= mag.size()) return f0;
    size_t k = centre - bins;
    for (size_t j = k; j <= centre + bins; ++j)
        if (mag[j] > mag[k]) k = j;
    // Strongest at an end, the bins climb to the peak just beyond it.
    while (k <= centre - bins && k > 1 && mag[k - 1] > mag[k])
        --k;
    while (k + 2 < mag.size() && k >= centre + bins && mag[k + 1] > mag[k])
        ++k;
    // The maximum lies within a padded bin of the strongest one; bins of len values here.
    const double scale = static_cast<double>(len) / static_cast<double>(m);
    const double peak = PeakBin(windowed, (static_cast<double>(k) - 1) * scale,
                                (static_cast<double>(k) + 1) * scale);
    const double f = peak * static_cast<double>(rate) / static_cast<double>(len);
    return std::abs(f / f0 - 1) <= 2 * reach ? f : f0;
}

} // namespace

double DetectFundamental(std::span<const int16_t> wave, uint32_t rate, uint32_t startLoop,
                         uint32_t endLoop) {
    if (rate == 0) return 0;
    // Buffers kept between analyses: fresh ones of these sizes cost more than the work.
    thread_local std::vector<double> seg, recorded;
    Segment(wave, startLoop, endLoop, seg);
    const size_t minLag = std::max<size_t>(2, static_cast<size_t>(rate / kHighestFrequency));
    const size_t maxLag = std::min(static_cast<size_t>(rate / kLowestFrequency), seg.size() / 3);
    if (maxLag <= minLag + 2) return 0;
    const size_t w = std::min(seg.size() - maxLag, kMaxWindow);
    const double lag = PeriodLag(NormalisedDifference(seg, w, maxLag), minLag);
    if (lag <= 0) return 0;
    // The partial from the recorded values themselves when there are enough of them: a short
    // loop repeated holds only multiples of its own length's frequency.
    const double f0 = static_cast<double>(rate) / lag;
    if (!LoopUsable(wave, startLoop, endLoop)) return RefinePartial(seg, rate, f0, kSearchRatio);
    Segment(wave, 0, 0, recorded);
    if (recorded.size() < kMinLoopRun) return RefinePartial(seg, rate, f0, kSearchRatio);
    // The loop's whole length sets its period: rounded loop points put it off by up to one
    // value in the loop's length, which the recorded partial may lie beyond.
    const double loopError = 1.0 / static_cast<double>(endLoop - startLoop);
    return RefinePartial(recorded, rate, f0, kSearchRatio + loopError);
}

} // namespace tv
