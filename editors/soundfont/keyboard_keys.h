// The on-screen keyboard's computer keys and velocity: the 16 letters that play one and a bit
// octaves from LiveOctave, the digits that choose the octave, and the velocity the pointer's
// height gives.
#pragma once
#include <optional>
#include <string_view>

namespace tv::sf {

// The letters in the order of their notes (offsets 36..51), shown in the caption hint.
constexpr std::string_view kPcKeyLetters = "AWSEDFTGYHUJKOLP";
constexpr int kFirstPcKeyOffset = 36;
constexpr int kLiveOctaveAtStart = 12; // "Octave 4"

// The note offset of a letter key (upper case), or nothing for any other key.
std::optional<int> PcKeyOffset(char letter);
// The LiveOctave a digit key 1..9 chooses (-24 .. 72), or nothing.
std::optional<int> OctaveOfDigit(char digit);
// The letter that plays note with the octave, or 0 outside the computer-key octave.
char PcKeyLetterOf(int note, int liveOctave);

// Velocity from the pointer's height: Y * 127 div (height div 2) on a black key, div
// (height - 3) on a white key, at most 127 (0 at the top edge).
int VelocityFromY(int y, int height, bool blackKey);

} // namespace tv::sf
