// Values typed into the event list's value edit, read so that only what a MIDI file can hold
// reaches an event: a pitch wheel value, a tempo in BPM and a time signature "x/y".
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace tv {

constexpr const char* kInvalidTempo = "Invalid floating point number for the BPM tempo";
constexpr const char* kInvalidTimeSignature =
    "Invalid values for time signature (should be \"x/y\")";

// The integer in the text, clamped to -8192..8191; none when the text is no integer.
std::optional<int32_t> ReadPitchValue(const std::string& text);
// Microseconds per quarter note of a BPM text: round(60000000 / BPM) when it lies in
// 1..16777215 (three bytes); none for 0, a negative or no number.
std::optional<int32_t> ReadTempo(const std::string& text);
// The time signature's numerator (1..255) and the exponent of its denominator (a power of
// two) packed as bits 24-31 and 16-23; none unless the text reads "x/y" with "/" after the
// first character.
std::optional<uint32_t> ReadTimeSignature(const std::string& text);
// Pointr with its numerator and exponent replaced by those of sig (the low bytes stay).
uint32_t WithTimeSignature(uint32_t pointr, uint32_t sig);

} // namespace tv
