// Generator values as the engine's setters take them: any int, clamped to the bank model's
// range of that generator (sums of layer and split values may leave the 16-bit range).
#pragma once
#include "banks/generators.h"

#include <algorithm>

namespace tv::engine {

inline int AmountWithinLimits(int generator, int amount) {
    const TGenLimit& l = GenLimits[static_cast<size_t>(generator)];
    return std::clamp(amount, static_cast<int>(l.Min), static_cast<int>(l.Max));
}

} // namespace tv::engine
