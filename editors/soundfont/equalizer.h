// The wave editor's eight-band equalizer: cookbook peaking filters designed at 44100 Hz for
// every sample, applied to the unprocessed wave with an optional loudness normalisation, and
// the stored band settings of section [Equalizer].
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

inline constexpr int kEqBands = 8;
inline constexpr std::array<double, kEqBands> kEqFrequencies = {80,   200,  500,   1250,
                                                                2500, 5000, 10000, 15000};
inline constexpr double kEqDesignRate = 44100;
inline constexpr double kEqOctaves = 2;
inline constexpr std::string_view kEqSection = "Equalizer";
inline constexpr const char* kEqException = "Equalizer exception!";

using EqGains = std::array<int, kEqBands>; // dB per band, 80 Hz first

// One second-order peaking (bell) filter of the Audio EQ Cookbook, bandwidth form.
class PeakingFilter {
public:
    void Design(double rate, double frequency, double octaves, double gainDb);
    double Process(double x);
    void Reset() { z1_ = z2_ = 0; }

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double z1_ = 0, z2_ = 0;
};

enum class EqNormalize { None, Mean, Maximum };

// The eight bands in order over the input into `target`; false (target kept) when the
// normalisation has nothing to scale by.
bool ApplyEQ(std::span<const int16_t> input, const EqGains& gains, EqNormalize normalize,
             std::vector<int16_t>& target);

// A stored preset: "3,0,0,-2,0,0,0,6".
std::string EqPresetText(const EqGains& gains);
// The gains of a stored value read up to the first part that is no integer (Complete false);
// nothing when the value has other than eight parts.
struct EqPresetValues {
    std::vector<int> Gains;
    bool Complete = false;
};
std::optional<EqPresetValues> ParseEqPreset(std::string_view value);

} // namespace tv
