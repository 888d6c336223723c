// The speed-factor rules of the Synth Rack without windows: the factor's range and fine steps,
// the tempo it plays at, the factor for a wanted tempo and the frozen default's stored form.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace tv {

constexpr double kMinSpeedFactor = 0.1, kMaxSpeedFactor = 100;

// The tempo in BPM at factor for a song tempo in microseconds per quarter note; none for 0.
std::optional<double> NewBpm(int32_t currentTempo, float factor);
// The factor that plays the song at newBpm; none when the text is no number, the tempo is 0
// or the factor falls outside its range.
std::optional<float> FactorForBpm(int32_t currentTempo, const std::string& newBpm);
// A step of the factor: up while the factor is below the maximum - step, down while it is at
// least the minimum + step, else unchanged.
double SpeedStep(double factor, double step, bool up);
// The fine up-down: +-0.01 while the result stays inside the range, else unchanged.
double FineStep(double factor, bool up);
// The tempo at factor as the practice window shows it ("%.1f"); empty for a tempo of 0.
std::string NewBpmText(int32_t currentTempo, double factor);
// [Options] "Frozen BMP Factor": the factor's float bit pattern as a signed decimal.
std::string FrozenFactorText(float factor);

} // namespace tv
