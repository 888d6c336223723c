#include "player/speed_factor.h"

#include "core/arrangement_keys.h"

#include <cmath>
#include <cstdlib>

namespace tv {

std::optional<double> NewBpm(int32_t currentTempo, float factor) {
    if (currentTempo <= 0) return std::nullopt;
    return 60000000.0 / currentTempo * double(factor);
}

std::optional<float> FactorForBpm(int32_t currentTempo, const std::string& newBpm) {
    if (currentTempo <= 0 || newBpm.empty()) return std::nullopt;
    char* end = nullptr;
    const double bpm = std::strtod(newBpm.c_str(), &end);
    if (end == newBpm.c_str() || *end != '\0' || !std::isfinite(bpm)) return std::nullopt;
    const double factor = double(currentTempo) * bpm / 60000000.0;
    if (factor < kMinSpeedFactor || factor > kMaxSpeedFactor) return std::nullopt;
    return float(factor);
}

double FineStep(double factor, bool up) {
    if (up) return factor < kMaxSpeedFactor - 0.01 ? factor + 0.01 : factor;
    return factor >= kMinSpeedFactor + 0.01 ? factor - 0.01 : factor;
}

std::string FrozenFactorText(float factor) {
    return std::to_string(FloatBits(factor));
}

} // namespace tv
