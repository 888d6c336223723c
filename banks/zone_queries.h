// Generator values of layers and splits as the voice model and the editor read them, with the
// full-range default of the key and velocity ranges. Safe on render threads (read only).
#pragma once
#include "banks/sf2_model.h"

#include <cstdint>

namespace tv {

// Amount is 0 unless the result is true. A set slot gives its amount; an unset key or
// velocity range (43, 44) gives 0 to 127; anything else unset, or a number of 59 or more,
// gives false.
bool GetPGENValue(const RPresetLayersData& layer, int gen, int16_t& amount);
bool GetIGENValue(const RInstGenList& split, int gen, int16_t& amount);
// The split's slot when set; else the global split's slot (no range default) when a global
// split is given; else as GetIGENValue.
bool GetIGENValueOrGlobal(const RInstGenList& split, int gen, int16_t& amount,
                          const RInstGenList* global);

} // namespace tv
