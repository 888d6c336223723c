/*
 * Computes where things go in the spectrum view without drawing them. SpectrumFrameOf comes first
 * and fixes the shown bins and the pixels per bin; the scale, y and grid functions take the
 * resulting frame. For a key marker, KeyPitch gives the frequency, PitchBin the bin and the
 * frame's X the pixel.
 */
#include "editors/soundfont/spectrum_layout.h"

#include <algorithm>
#include <cmath>

namespace tv {

int SpectrumFrame::X(double bin) const {
    return static_cast<int>(std::lround((bin - ViewStart) * Fx)) + 10;
}

SpectrumFrame SpectrumFrameOf(int width, int height, int fsize, int viewStart, int viewStop) {
    SpectrumFrame f;
    f.Width = width;
    f.Height = height;
    f.Baseline = height - 15;
    f.ViewStop = std::min(viewStop, fsize - 1);
    f.ViewStart = viewStart >= f.ViewStop ? 0 : viewStart;
    f.Empty = f.ViewStart == f.ViewStop || f.ViewStop <= 0;
    // Ten pixels stay free on each side. A width of 1020 showing bins 0 to 500 gives Fx = 2, and X
    // puts bin 500 at 1010.
    if (!f.Empty) f.Fx = double(width - 20) / double(f.ViewStop - f.ViewStart);
    return f;
}

double SpectrumScale(const SpectrumFrame& f, float fmax1, int gainPosition, bool logScale) {
    const double top = logScale ? std::log(double(fmax1)) : double(fmax1);
    // At gain position 0 the peak is Height - 20 pixels tall and ends at y = 5; at 100 everything
    // is flat. On the log scale a peak of 1 or less has no positive logarithm, and the scale
    // becomes 0 instead of dividing by it.
    return top > 0 ? double(f.Height - 20) / top * (100 - gainPosition) / 100.0 : 0;
}

int SpectrumY(const SpectrumFrame& f, float value, double scale, bool logScale) {
    // Zero and negative values have no logarithm, so they sit on the zero line.
    if (value <= 0) return f.Baseline;
    const double v = logScale ? std::log(double(value)) : double(value);
    return f.Baseline - static_cast<int>(std::lround(v * scale));
}

double KeyPitch(int key, int cents) {
    return 8.176 * std::pow(1.000577789, key * 100.0 - cents);
}

double PitchBin(int fsize, double pitch, uint32_t rate) {
    const uint32_t nyquist = rate / 2;
    // With fsize 2000 and a rate of 44100, a pitch of 441 Hz falls on bin 2000 * 441 / 22050 = 40.
    return nyquist > 0 ? fsize * pitch / nyquist : 0;
}

std::optional<double> SplitRootPitch(int workingRoot, std::optional<int> overridingRoot,
                                     int coarseTune, int fineTune) {
    // An overriding root of 62 with a coarse tune of 2 cancels out to a working root of 60, so
    // without fine tuning there is no second marker.
    const int u = overridingRoot.value_or(workingRoot) - coarseTune;
    if (u == workingRoot && fineTune == 0) return std::nullopt;
    return KeyPitch(u, fineTune);
}

std::vector<SpectrumGridLine> SpectrumGrid(const SpectrumFrame& f, int fsize, uint32_t rate,
                                           int zoomLevel) {
    std::vector<SpectrumGridLine> lines;
    const uint32_t nyquist = rate / 2;
    if (f.Empty || nyquist == 0) return lines;
    auto xOf = [&](int hz) {
        return static_cast<int>(std::lround(hz * fsize * f.Fx / nyquist - f.ViewStart * f.Fx)) + 10;
    };
    if (zoomLevel > 3) {
        for (int hz = 100; hz <= 22000; hz += 100) {
            const int x = xOf(hz);
            // x grows with the frequency, so the first line past the right margin ends the loop.
            // Lines left of the view are still returned.
            if (x > f.Width - 10) break;
            lines.push_back({x, hz, false});
        }
    }
    const int step = zoomLevel == 1 ? 1000 : 500;
    // These lines are returned wherever they fall, so x may lie outside the view.
    for (int n = 1; n <= 50; ++n)
        lines.push_back({xOf(n * step), n * step, true});
    return lines;
}

SpectrumScroll SpectrumScrollOf(int viewStop) {
    SpectrumScroll s;
    s.Max = viewStop;
    // Below 16 the division would give 0 and the bar would not move; a viewStop of 160 gives 10.
    s.LargeChange = viewStop <= 16 ? 1 : std::min(viewStop / 16, 0x7FFF);
    s.Page = viewStop;
    return s;
}

} // namespace tv
