// Numbers in text files: decimal numbers that may be written with a point or a comma, and
// the program's own way of writing them (always with a point).
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tv {

// Parses a decimal number written with "." or "," as its separator: when parsing stops at a
// character, that character is taken as the decimal separator and the text parsed again; a
// comma it then stops at is taken as a point. The value parsed last is returned (0 when no
// digits lead the text). Blanks around the number are ignored.
double GetFloatVal(std::string_view text);
// The same, but empty when the text starts with no number at all.
std::optional<double> ParseFloatText(std::string_view text);

// Shortest text that reads back to the same double, with "." as separator.
std::string FloatToText(double value);

} // namespace tv
