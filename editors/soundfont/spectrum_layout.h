// Geometry of the wave area's spectrum view: the shown bin range, x of a bin, the vertical
// scale, the root-key markers and the frequency grid.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace tv {

struct SpectrumFrame {
    int Width = 0, Height = 0;
    int Baseline = 0; // y of the zero line
    int ViewStart = 0, ViewStop = 0;
    double Fx = 0; // pixels per bin
    bool Empty = true;

    int X(double bin) const;
};
// The shown range clamped to the spectrum (ViewStop at most fsize - 1; a start at or past the
// stop becomes 0); Empty when nothing is left to draw.
SpectrumFrame SpectrumFrameOf(int width, int height, int fsize, int viewStart, int viewStop);

// Pixels per magnitude unit (or per ln unit) for the gain bar position.
double SpectrumScale(const SpectrumFrame& f, float fmax1, int gainPosition, bool logScale);
int SpectrumY(const SpectrumFrame& f, float value, double scale, bool logScale);

// Pitch of a key lowered by `cents`: 8.176 * 1.000577789^(key * 100 - cents).
double KeyPitch(int key, int cents);
// Bin of a frequency: fsize * pitch / (rate div 2).
double PitchBin(int fsize, double pitch, uint32_t rate);
// Pitch of the split's root-key marker, when it differs from the sample's root key:
// U = overriding root (else the working root) - coarse tune.
std::optional<double> SplitRootPitch(int workingRoot, std::optional<int> overridingRoot,
                                     int coarseTune, int fineTune);

// Lines of the frequency grid.
struct SpectrumGridLine {
    int X = 0;
    int Frequency = 0;
    bool Labelled = false; // red labelled line, else a dotted 100 Hz line
};
std::vector<SpectrumGridLine> SpectrumGrid(const SpectrumFrame& f, int fsize, uint32_t rate,
                                           int zoomLevel);

// Scroll-bar settings while the spectrum or the wave is shown.
struct SpectrumScroll {
    int Max = 0;
    int LargeChange = 1;
    int Page = 0;
};
SpectrumScroll SpectrumScrollOf(int viewStop);

} // namespace tv
