// Currency: a count of ten-thousandths in 64 bits. Arithmetic and conversions round as the
// reference compiler's x87 code does: operands are taken in 80-bit extended precision (a
// Double scaled by 10,000 in double precision first) and the result is rounded half to even;
// a result beyond 64 bits is an invalid operation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tv::script {

class Value;
enum class BinaryOp;

constexpr int64_t kCurrencyScale = 10000;

// The scaled Currency a value converts to (Integer, Int64, Double, Boolean, String).
int64_t toCurrency(const Value& v);
// Currency as a Double: the scaled count divided in extended precision.
double currencyToDouble(int64_t scaled);
// Round (half to even) and Trunc of a Currency.
int64_t roundCurrency(int64_t scaled);
// + - * / with a Currency operand; other operators are no Currency arithmetic (nullopt).
std::optional<Value> currencyArithmetic(BinaryOp op, const Value& a, const Value& b);
// -1, 0 or 1, comparing a Currency with another number.
int compareCurrency(const Value& a, const Value& b);

// CurrToStr: every decimal the value has, no trailing zeros ("1.5", "-0.0001").
std::string currencyText(int64_t scaled);
// Fixed-point text with the given decimals, rounded half away from zero; "-" only for a
// non-zero text.
std::string currencyFixed(int64_t scaled, int decimals);
// At most 15 significant digits, as FloatToStr shows a Currency.
std::string currencyGeneral(int64_t scaled);
// StrToCurr's text: a decimal number (with an optional exponent) rounded half to even to four
// decimals; nullopt when the text is none or does not fit.
std::optional<int64_t> parseCurrency(std::string_view text);

} // namespace tv::script
