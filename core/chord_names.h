// Names of the chords of XF chord meta events ("Cmin", "F#7", ...).
#pragma once
#include <cstdint>
#include <string>

namespace tv {

// Root letter, accidental and type name from the chord root byte cr and type byte ct, at most
// 10 characters; shortNames gives the "Use Short Chords" type names. Unknown types show "?".
std::string ChordName(uint8_t cr, uint8_t ct, bool shortNames);

} // namespace tv
