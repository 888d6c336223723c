// The fundamental frequency of a pitched sample: its period from a normalised difference
// function, refined on the first partial of a windowed spectrum.
#pragma once
#include <cstdint>
#include <span>

namespace tv {

// Fundamental in Hz from the loop (repeated when short) or, without a usable loop, from the
// part after the first eighth; 0 when no stable period is found.
double DetectFundamental(std::span<const int16_t> wave, uint32_t rate, uint32_t startLoop,
                         uint32_t endLoop);

} // namespace tv
