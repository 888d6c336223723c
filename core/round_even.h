// Rounding to the nearest whole number with halves to even, as the song arithmetic expects.
#pragma once
#include <cmath>
#include <cstdint>

namespace tv {

inline int32_t RoundEven(double v) {
    if (!std::isfinite(v)) return 0;
    double r = std::nearbyint(v);
    if (r > 2147483647.0) return INT32_MAX;
    if (r < -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(r);
}

} // namespace tv
