/*
 * Translates between computer keys, octave shifts and notes, and turns a pointer height into a
 * velocity. PcKeyLetterOf is the inverse of PcKeyOffset plus the live octave.
 */
#include "editors/soundfont/keyboard_keys.h"

#include <algorithm>

namespace tv::sf {

std::optional<int> PcKeyOffset(char letter) {
    const size_t i = kPcKeyLetters.find(letter);
    if (letter == 0 || i == std::string_view::npos) return std::nullopt;
    return kFirstPcKeyOffset + int(i);
}

std::optional<int> OctaveOfDigit(char digit) {
    if (digit < '1' || digit > '9') return std::nullopt;
    // '4' gives 3 * 12 - 24 = 12, the same as kLiveOctaveAtStart.
    return (digit - '1') * 12 - 24;
}

char PcKeyLetterOf(int note, int liveOctave) {
    const int i = note - liveOctave - kFirstPcKeyOffset;
    return i >= 0 && i < int(kPcKeyLetters.size()) ? kPcKeyLetters[size_t(i)] : 0;
}

int VelocityFromY(int y, int height, bool blackKey) {
    const int span = blackKey ? height / 2 : height - 3;
    if (span <= 0) return 127;
    return std::clamp(y * 127 / span, 0, 127);
}

} // namespace tv::sf
