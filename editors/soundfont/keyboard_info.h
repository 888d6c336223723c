// Which splits of an instrument or layers of a preset a key and velocity would sound, for the
// on-screen keyboard's information line. Zone 0 (the global zone) never counts.
#pragma once
#include "banks/sf2_model.h"

#include <vector>

namespace tv::sf {

// The numbers (from 1) of the zones whose key range holds note and velocity range holds
// velocity; absent ranges are 0..127 and a low key of 255 counts as 0.
std::vector<int> SplitsSounding(const RInstData& inst, int note, int velocity);
std::vector<int> LayersSounding(const RPresetData& preset, int note, int velocity);

} // namespace tv::sf
