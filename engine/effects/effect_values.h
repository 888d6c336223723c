// Parsing of the comma-separated value lists that the effect sections of an arrangement hold.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tv::engine {

// The parts of a comma-separated value, as written (an empty text gives no part). Reading stops
// after most + 1 parts, so that a list longer than expected is seen without reading all of it.
std::vector<std::string> SplitValues(std::string_view text, size_t most = SIZE_MAX - 1);
// A whole decimal number with an optional sign; the fallback for anything else.
int IntOr(std::string_view text, int fallback);

} // namespace tv::engine
