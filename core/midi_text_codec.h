// MIDI file texts are bytes of the Windows-1252 code page; the program keeps UTF-8 strings.
#pragma once
#include <string>
#include <string_view>

namespace tv {

// Windows-1252 bytes to UTF-8; every byte value maps to a character (the five unassigned
// values keep their own code point), so the conversion is lossless.
std::string MidiTextToUtf8(std::string_view bytes);

} // namespace tv
