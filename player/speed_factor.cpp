/*
 * Converts between speed factor and tempo, both resting on 60000000 microseconds per minute, so a
 * tempo of 0 or less is refused before each division.
 */
#include "player/speed_factor.h"

#include "core/arrangement_keys.h"
#include "platform/format.h"

#include <cmath>
#include <cstdlib>

namespace tv {

std::optional<double> NewBpm(int32_t currentTempo, float factor) {
    if (currentTempo <= 0) return std::nullopt;
    // A tempo of 500000 is 120 BPM; factor 1.5 makes it 180.
    return 60000000.0 / currentTempo * double(factor);
}

std::optional<float> FactorForBpm(int32_t currentTempo, const std::string& newBpm) {
    if (currentTempo <= 0 || newBpm.empty()) return std::nullopt;
    char* end = nullptr;
    const double bpm = std::strtod(newBpm.c_str(), &end);
    // The whole text must be a number: "120x" leaves characters behind, and strtod would also
    // accept "inf" and "nan".
    if (end == newBpm.c_str() || *end != '\0' || !std::isfinite(bpm)) return std::nullopt;
    const double factor = double(currentTempo) * bpm / 60000000.0;
    if (factor < kMinSpeedFactor || factor > kMaxSpeedFactor) return std::nullopt;
    return float(factor);
}

double SpeedStep(double factor, double step, bool up) {
    // With step 1, 98.5 goes up to 99.5, which then stays, since it is not below 99.
    if (up) return factor < kMaxSpeedFactor - step ? factor + step : factor;
    return factor >= kMinSpeedFactor + step ? factor - step : factor;
}

double FineStep(double factor, bool up) {
    return SpeedStep(factor, 0.01, up);
}

std::string NewBpmText(int32_t currentTempo, double factor) {
    if (currentTempo <= 0) return {};
    return Format("%.1f", factor * 60000000.0 / currentTempo);
}

std::string FrozenFactorText(float factor) {
    // Factor 1.0 is stored as 1065353216.
    return std::to_string(FloatBits(factor));
}

} // namespace tv
