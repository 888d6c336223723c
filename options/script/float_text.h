// Decimal text of doubles as Delphi writes it: the value's first 15 significant digits are
// taken, then rounded half away from zero to the digits asked for (so 2.675 gives "2.68").
#pragma once

#include <string>

namespace tv::script {

// Fixed-point text with the given number of decimals ("%.2f"); "-" only for a non-zero text.
std::string formatFixed(double value, int decimals);
// Shortest text with at most precision significant digits; scientific ("1.2346E5",
// "1E-5") when the integer part needs more digits or the value is below 0.0001.
std::string formatGeneral(double value, int precision);

} // namespace tv::script
