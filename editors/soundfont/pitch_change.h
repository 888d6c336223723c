// Pitch change by band-limited resampling: a Kaiser-windowed sinc table interpolated in fixed
// point, stretched when decimating so its cut-off follows the lower rate.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tv {

inline constexpr int kImpSize = 1536;     // one wing: 6 input samples
inline constexpr int kImpPerSample = 256; // table entries per input sample
inline constexpr int kImpUnityScale = 13128;
inline constexpr const char* kPitchNothingToDo = "Pitch shift factor = 1 - nothing to do!";
inline constexpr const char* kPitchTooLarge = "Pitch shift factor too larger!";
inline constexpr const char* kPitchTooSmall = "Pitch shift factor too small!";
inline constexpr const char* kPitchQuestion =
    "The new wave data will be saved in the SoundFont immediately. Continue?";

// The filter wing (peak 32767, cut-off at 0.9 of the Nyquist frequency) and its differences.
const std::array<int16_t, kImpSize>& Imp();
const std::array<int16_t, kImpSize>& ImpD();

// Length factor r: below 1 shortens the sample and raises its pitch.
double PitchLengthFactor(double newRoot, int workingRoot, double newCorrection);

struct PitchPlan {
    double R = 1;
    bool Up = false;   // interpolating (pitch ratio below 1)
    int64_t Dt = 0;    // time step, 15 fractional bits
    int64_t Limit = 0; // most output values
};
enum class PitchPlanResult { Ready, NothingToDo, TooLarge, TooSmall };
PitchPlanResult PlanPitchChange(double r, uint32_t workingLength, PitchPlan& plan);

// The resampled values (at most plan.Limit; fewer when the input runs out).
std::vector<int16_t> ResampleWave(std::span<const int16_t> x, const PitchPlan& plan);

// The header values a pitch change rewrites.
struct PitchHeader {
    uint32_t NumSamples = 0;
    uint32_t Startloop = 0;
    uint32_t Endloop = 0;
    uint8_t OriginalKey = 60;
    int8_t Correction = 0;
};
PitchHeader PitchedHeader(PitchHeader h, double r, int newRoot, uint32_t count);

} // namespace tv
