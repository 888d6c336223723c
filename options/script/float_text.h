// Decimal text of doubles as Delphi writes it: the value's first 15 significant digits are
// taken, then rounded half away from zero to the digits asked for (so 2.675 gives "2.68").
#pragma once

#include <string>
#include <string_view>

namespace tv::script {

// Fixed-point text with the given number of decimals ("%.2f"); "-" only for a non-zero text.
std::string formatFixed(double value, int decimals);
// Shortest text with at most precision significant digits; scientific ("1.2346E5",
// "1E-5") when the integer part needs more digits or the value is below 0.0001.
std::string formatGeneral(double value, int precision);
// Scientific text with precision significant digits and a signed exponent of at least three
// digits ("%e": "1.23E+004").
std::string formatScientific(double value, int precision);
// FloatToStrF's exponent format: precision significant digits and an exponent with its sign
// and at least digits digits ("1.235E+3", "1.23457E+003").
std::string formatExponent(double value, int precision, int digits);
// Thousands separated by "," in the integer part of a fixed-point text ("%n").
std::string withThousands(const std::string& fixed);
// FormatFloat: "0" and "#" digit places, ".", ",", "E+00", quoted literals, and the sections
// positive;negative;zero. Rounds as formatFixed does.
std::string formatPattern(std::string_view format, double value);

} // namespace tv::script
