// Setting one generator in every instrument of a bank: the generators offered, and the change.
#pragma once
#include <array>
#include <cstdint>

namespace tv {

class TSf2Riff;

// The generators offered, in the splits grid's row order without the key and velocity ranges.
extern const std::array<int, 39> kChangeAllGens;

// Removes the generator from every zone of every instrument; unless erase, sets it to value in
// every global zone when value differs from the generator's default. The instruments changed
// are marked.
void ChangeGenForAllInstruments(TSf2Riff& bank, int gen, int16_t value, bool erase);

} // namespace tv
