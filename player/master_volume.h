// The master-volume rules of the Synth Rack without windows: the three scales of the volume
// bars and edits, the gain caption, the coupled side of "Sync", the "Fix!" gains after a level
// test and the level bars' colours, decay and pixels.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tv {

enum class VolScale { Linear = 0, Db96 = 1, Db120 = 2 };

// "100.0% = 0.0 dB"; "-INF dB" for a gain of 0 or less.
std::string GetVolumeCaption(double gain);
// The ruler text above the bars of a scale.
const char* VolumeRulerText(VolScale scale);
// Menu captions of the scales, by their tag.
const char* VolumeScaleCaption(VolScale scale);

// How one side's bar and edit show a gain in a scale.
struct VolumeControls {
    int BarMin = 0, BarMax = 4000, BarPosition = 1000, LargeChange = 100;
    double EditMin = 0, EditMax = 400, EditValue = 100;
};
VolumeControls ControlsForGain(VolScale scale, double gain);
// The gain a bar position means in a scale (its minimum means 0).
double GainFromBar(VolScale scale, int position);
// The gain an edit value means in a scale (its minimum means 0 on the decibel scales).
double GainFromEdit(VolScale scale, double value);

// The other side's gain when "Sync" couples it to this side's new gain x.
double SyncedGain(bool constantDifference, double x, double current, double other);
// "Fix!": the gains that bring the peaks (32767 = full scale) to full scale; none when both
// peaks are 0. A side with peak 0 keeps its gain; with sync both take the smaller.
std::optional<std::pair<double, double>> FixedGains(double gainL, double gainR, double peakL,
                                                    double peakR, bool sync);
// A side's peak as shown after a gain change: the engine's peak scaled to the new gain.
int PeakPercent(double peak, double newGain, double currentGain);

// The level bars: per-pixel sample levels of a decibel scale, the colour bounds and the pixel
// of a level.
class LevelBarScale {
public:
    LevelBarScale(VolScale scale, int width);
    int Yellow() const { return yellow_; }
    int Red() const { return red_; }
    int Pixel(double level) const;

private:
    VolScale scale_;
    int width_;
    std::vector<float> table_; // decibel scales: sample level at each pixel
    int yellow_ = 0, red_ = 0;
};
// The decibel table for floor -96 or -120 over a bar of width pixels.
std::vector<float> DecibelTable(int floorDb, int width);

// The drawn level of one side: the queued level or the decayed previous one, whichever is
// greater; decays by 0.9 on every update.
struct DecayingLevel {
    double Value = 0;
    double Update(double queued) {
        Value *= 0.9;
        if (queued >= Value) Value = queued;
        return Value;
    }
};

} // namespace tv
