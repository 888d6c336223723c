/*
 * Formats the transposed key as text.
 */
#include "editors/midi/concat_keys.h"

#include "core/names.h"
#include "platform/format.h"

namespace tv {

std::string SecondKeyText(uint8_t key, const std::string& mode, int transpose) {
    // Adding 12 keeps negative sums in range: -1 gives 11.
    const int pitchClass = ((int(key) + transpose) % 12 + 12) % 12;
    return Format("Second: %s %s", NoteName(pitchClass).c_str(), mode.c_str());
}

} // namespace tv
