/*
 * Converts between linear gain, where 1.0 is 100 %, and what the volume bars, edits, captions and
 * level meters show. Bars work in integer tenths, of a percent on the linear scale and of a
 * decibel on the others, while edits hold whole units with fractions. ControlsForGain goes from
 * gain to controls, and GainFromBar and GainFromEdit go back. LevelBarScale prepares its
 * thresholds, and for decibel scales a lookup table, once in the constructor so that Pixel only
 * has to search or divide.
 */
#include "player/master_volume.h"

#include "platform/format.h"

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

constexpr double kFullScale = 32767;
constexpr double kYellowLevel = 26213.6; // 80 % of full scale

int FloorDb(VolScale scale) {
    return scale == VolScale::Db120 ? -120 : -96;
}

// Under the default rounding mode halves go to the even neighbour, so 2.5 becomes 2.
int Round(double v) {
    return int(std::nearbyint(v));
}

} // namespace

std::string GetVolumeCaption(double gain) {
    // Cutting to five characters keeps the width steady: gain 1 gives 100.0% and gain 0.5 gives
    // 50.00%.
    const std::string percent = Format("%.4f", gain * 100).substr(0, 5) + "%";
    const std::string db = gain <= 0 ? "-INF dB" : Format("%.1f dB", 20 * std::log10(gain));
    return Format("%s = %s", percent.c_str(), db.c_str());
}

const char* VolumeRulerText(VolScale scale) {
    switch (scale) {
    case VolScale::Db96:
        return "|-INF |-84   |-72  |-60   |-48   |-36  |-24  |-12    |0      |12";
    case VolScale::Db120:
        return "|-INF        |-96         |-72         |-48         |-24        |0     |12";
    default:
        return "|0        |50      |100    |150    |200   |250   |300   |350   |400";
    }
}

const char* VolumeScaleCaption(VolScale scale) {
    switch (scale) {
    case VolScale::Db96:
        return "Logarithmic, -96dB - +12dB";
    case VolScale::Db120:
        return "Logarithmic, -120dB - +12dB";
    default:
        return "Linear, 0-400%";
    }
}

VolumeControls ControlsForGain(VolScale scale, double gain) {
    VolumeControls c;
    if (scale == VolScale::Linear) {
        c.BarPosition = Round(gain * 100 * 10);
        c.EditValue = gain * 100;
        return c;
    }
    const int f = FloorDb(scale);
    // Zero gain has no logarithm, so it is shown at the floor, as is anything quieter. On the 96
    // dB scale a gain of 0.5 is about -6.02 dB, which puts the bar at -60.
    const double d = gain > 0 ? std::max(20 * std::log10(gain), double(f)) : double(f);
    c.BarMin = f * 10;
    c.BarMax = 120;
    c.BarPosition = Round(d * 10);
    c.LargeChange = 60;
    c.EditMin = f;
    c.EditMax = 12;
    c.EditValue = d;
    return c;
}

double GainFromBar(VolScale scale, int position) {
    if (scale == VolScale::Linear) return std::max(position, 0) / 1000.0;
    // The bottom of the bar is true silence rather than the tiny gain the formula would give,
    // matching how ControlsForGain places a gain of 0.
    if (position <= FloorDb(scale) * 10) return 0;
    return std::pow(10.0, position / 10.0 / 20);
}

double GainFromEdit(VolScale scale, double value) {
    return scale == VolScale::Linear ? value / 100 : std::pow(10.0, value / 20);
}

// With x = 0.8, current = 1.0 and other = 0.5, a constant difference gives 0.3 and a constant
// ratio gives 0.4. A current gain of 0 has no ratio, so the other side takes x.
double SyncedGain(bool constantDifference, double x, double current, double other) {
    if (constantDifference) return x + other - current;
    return current == 0 ? x : x / current * other;
}

std::optional<std::pair<double, double>> FixedGains(double gainL, double gainR, double peakL,
                                                    double peakR, bool sync) {
    if (peakL == 0 && peakR == 0) return std::nullopt;
    double l = peakL > 0 ? gainL * kFullScale / peakL : gainL;
    double r = peakR > 0 ? gainR * kFullScale / peakR : gainR;
    // The smaller gain is the one that keeps the louder side from passing full scale. The gain of
    // a side with peak 0 takes part in the minimum too.
    if (sync) l = r = std::min(l, r);
    return std::make_pair(l, r);
}

// Dividing by the current gain undoes the gain already contained in the peak: 16384 measured at
// gain 1 shows as 100 for a new gain of 2.
int PeakPercent(double peak, double newGain, double currentGain) {
    if (currentGain <= 0) return 0;
    return Round(peak * newGain / currentGain * 100 / kFullScale);
}

std::vector<float> DecibelTable(int floorDb, int width) {
    const int n = std::max(width - 1, 1);
    std::vector<float> table(size_t(n) + 1, 0.0f);
    const double span = 12.0 - floorDb;
    // Entry 0 stays 0 for silence and entry n is +12 dB. For floor -96 and width 109 each pixel is
    // 1 dB, so entry 96 is exactly full scale.
    for (int i = 1; i <= n; ++i)
        table[size_t(i)] = float(std::pow(10.0, (i * span / n + floorDb) / 20) * kFullScale);
    return table;
}

LevelBarScale::LevelBarScale(VolScale scale, int width) : scale_(scale), width_(width) {
    if (scale == VolScale::Linear) {
        // The linear bar reaches 400 %, so full scale sits at a quarter of it: width 400 gives red
        // at 100 and yellow at 80.
        red_ = width / 4;
        yellow_ = Round(width / 4.0 * 0.8);
        return;
    }
    table_ = DecibelTable(FloorDb(scale), width);
    auto first = [this](double level) {
        const auto it = std::find_if(table_.begin(), table_.end(),
                                     [level](float entry) { return entry >= level; });
        return int(it - table_.begin());
    };
    // Both searches succeed because the table ends at +12 dB, above full scale. In the 109-pixel
    // example yellow is 95 and red is 96.
    yellow_ = first(kYellowLevel);
    red_ = first(kFullScale);
}

int LevelBarScale::Pixel(double level) const {
    if (level <= 0 || width_ <= 0) return 0;
    if (scale_ == VolScale::Linear) {
        // 131068 is four times full scale, the top of the linear bar. The lower bound of 1
        // prevents a division by zero when the bar is wider than that.
        const int units = std::max(131068 / width_, 1);
        return Round(level / units);
    }
    // Above the top of the scale the bar is full.
    const auto it =
        std::find_if(table_.begin(), table_.end(), [level](float entry) { return entry >= level; });
    return it == table_.end() ? int(table_.size()) - 1 : int(it - table_.begin());
}

} // namespace tv
