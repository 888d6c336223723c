// The second file's key as the concatenation dialog shows it while the transposition changes.
#pragma once
#include <cstdint>
#include <string>

namespace tv {

// "Second: %s %s": the pitch-class name of key + transpose (modulo 12) and the mode text.
std::string SecondKeyText(uint8_t key, const std::string& mode, int transpose);

} // namespace tv
