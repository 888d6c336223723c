/*
 * Does the script language's Currency arithmetic, rounding, comparison, formatting and parsing on
 * plain 64-bit counts of ten-thousandths. Arithmetic and conversions from numbers go through
 * scaledOperand into an extended count and come back through fromScaled, which rounds and raises
 * when the result does not fit. The text functions strip the sign first and work on an unsigned
 * magnitude, so the lowest 64-bit count needs no case of its own. Strings go through
 * parseCurrency, which works on decimal digits without floating point.
 */
#include "options/script/currency.h"

#include <cmath>

#include "options/script/operators.h"
#include "options/script/value.h"

namespace tv::script {

namespace {

// An extended-precision count rounded half to even into 64 bits.
int64_t fromScaled(long double r) {
    // nearbyint follows the current rounding mode, half to even by default: 2.5 gives 2 and 3.5
    // gives 4.
    r = std::nearbyint(r);
    // Written as a negated test so that NaN, which fails both comparisons, raises too. The upper
    // bound is exclusive because 2^63 itself does not fit, and casting it would be undefined.
    if (!(r >= -9223372036854775808.0L && r < 9223372036854775808.0L))
        raiseFault(ExceptionClass::EInvalidOp);
    return static_cast<int64_t>(r);
}

// An operand of Currency arithmetic as an extended count of ten-thousandths.
long double scaledOperand(const Value& v) {
    switch (v.kind()) {
    case Kind::Currency:
        return static_cast<long double>(v.rawInt64());
    case Kind::Double:
        return static_cast<long double>(v.rawDouble() * double(kCurrencyScale));
    default:
        return static_cast<long double>(v.toInt64()) * kCurrencyScale;
    }
}

uint64_t magnitude(int64_t v) {
    // Negating as unsigned keeps the lowest int64_t defined: it gives 2^63, where -v would
    // overflow.
    return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
}

// Digits of a magnitude with the given number of decimals ("12.50" for 1250, 2).
std::string decimalDigits(uint64_t units, int decimals) {
    std::string digits = std::to_string(units);
    if (decimals <= 0) return digits;
    auto d = static_cast<size_t>(decimals);
    // Leaves at least one digit before the point: 5 with 4 decimals is padded to "00005" and
    // becomes "0.0005".
    if (digits.size() <= d) digits.insert(0, d + 1 - digits.size(), '0');
    digits.insert(digits.size() - d, ".");
    return digits;
}

} // namespace

int64_t toCurrency(const Value& v) {
    switch (v.kind()) {
    case Kind::Currency:
        return v.rawInt64();
    case Kind::String:
        if (auto c = parseCurrency(v.rawString())) return *c;
        throw ScriptFault("Could not convert variant of type (String) into type (Currency)",
                          ExceptionClass::EVariantTypeCastError);
    default:
        return fromScaled(scaledOperand(v));
    }
}

double currencyToDouble(int64_t scaled) {
    return static_cast<double>(static_cast<long double>(scaled) / kCurrencyScale);
}

int64_t roundCurrency(int64_t scaled) {
    int64_t whole = scaled / kCurrencyScale, rest = scaled % kCurrencyScale;
    int64_t twice = 2 * (rest < 0 ? -rest : rest);
    // A tie moves only an odd whole: 25000 stays 2, 35000 becomes 4. The direction comes from
    // scaled, since whole is 0 for -6000 and has lost the sign.
    if (twice > kCurrencyScale || (twice == kCurrencyScale && whole % 2 != 0))
        whole += scaled < 0 ? -1 : 1;
    return whole;
}

std::optional<Value> currencyArithmetic(BinaryOp op, const Value& a, const Value& b) {
    if (a.kind() != Kind::Currency && b.kind() != Kind::Currency) return std::nullopt;
    if (a.kind() == Kind::String || b.kind() == Kind::String) return std::nullopt;
    long double x = scaledOperand(a), y = scaledOperand(b);
    switch (op) {
    case BinaryOp::Add:
        return Value::currency(fromScaled(x + y));
    case BinaryOp::Sub:
        return Value::currency(fromScaled(x - y));
    case BinaryOp::Mul:
        // The product carries the scale twice, so one is divided out: 1.5 * 2 is 15000 * 20000 /
        // 10000 = 30000.
        return Value::currency(fromScaled(x * y / kCurrencyScale));
    case BinaryOp::Divide:
        if (y == 0) raiseFault(x == 0 ? ExceptionClass::EInvalidOp : ExceptionClass::EZeroDivide);
        // Here the scales cancel and one is put back: 1 / 3 gives 3333.33, rounded to 3333, which
        // is 0.3333.
        return Value::currency(fromScaled(x / y * kCurrencyScale));
    default:
        return std::nullopt;
    }
}

int compareCurrency(const Value& a, const Value& b) {
    long double x = scaledOperand(a), y = scaledOperand(b);
    return (x > y) - (x < y);
}

std::string currencyText(int64_t scaled) {
    std::string text = decimalDigits(magnitude(scaled), 4);
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.') text.pop_back();
    return scaled < 0 ? "-" + text : text;
}

std::string currencyFixed(int64_t scaled, int decimals) {
    uint64_t units = magnitude(scaled);
    if (decimals < 4) {
        uint64_t step = 1;
        // step is the weight of the dropped decimals: for 2 decimals it is 100, so 12350 becomes
        // 123 plus 1, or "1.24". Negative decimals count as 0.
        for (int i = decimals < 0 ? 0 : decimals; i < 4; ++i)
            step *= 10;
        units = units / step + (units % step * 2 >= step ? 1 : 0);
    }
    std::string text = decimalDigits(units, decimals < 4 ? decimals : 4);
    if (decimals > 4) text.append(static_cast<size_t>(decimals - 4), '0');
    return scaled < 0 && units != 0 ? "-" + text : text;
}

std::string currencyGeneral(int64_t scaled) {
    int whole = static_cast<int>(std::to_string(magnitude(scaled) / kCurrencyScale).size());
    // The largest magnitude has 15 whole digits, so the count cannot drop below 0; 12 whole digits
    // leave 3 decimals.
    int decimals = magnitude(scaled) < uint64_t(kCurrencyScale) ? 4 : std::min(4, 15 - whole);
    std::string text = currencyFixed(scaled, decimals);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

std::optional<int64_t> parseCurrency(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::string digits; // significant digits, leading zeros dropped
    int fraction = 0, seen = 0;
    for (bool point = false; i < text.size(); ++i) {
        char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        // Counts zeros that digits leaves out, so "0" is a number while "+" or "." alone is not.
        ++seen;
        if (point) ++fraction;
        if (!digits.empty() || c != '0') digits.push_back(c);
    }
    if (seen == 0) return std::nullopt;
    int exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool down = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        size_t start = i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            exponent = std::min(exponent * 10 + (text[i] - '0'), 100000);
        if (i == start) return std::nullopt;
        if (down) exponent = -exponent;
    }
    if (i != text.size()) return std::nullopt;
    // The value is digits * 10^shift ten-thousandths.
    long shift = long(exponent) + 4 - fraction;
    long kept = static_cast<long>(digits.size()) + shift;
    // At most 19 digits keep units below 10^19, so the loop cannot wrap 64 unsigned bits.
    if (kept > 19) return std::nullopt; // beyond the 19 digits of 64 bits
    uint64_t units = 0;
    for (long k = 0; k < kept; ++k)
        units = units * 10 + (k < long(digits.size()) ? unsigned(digits[size_t(k)] - '0') : 0u);
    // Dropped digits round half to even.
    if (kept < long(digits.size())) {
        // For "12.34565" kept is 6 and units 123456; the dropped 5 is an exact tie and units is
        // even, so it stays. With a negative kept the value is under a tenth of a unit and never
        // rounds up.
        size_t first = kept < 0 ? 0 : size_t(kept);
        int lead = kept < 0 ? 0 : digits[first] - '0';
        bool beyond = digits.find_first_not_of('0', kept < 0 ? 0 : first + 1) != std::string::npos;
        if (lead > 5 || (lead == 5 && (beyond || units % 2 == 1))) ++units;
    }
    // The negative side reaches one further, to 2^63, the magnitude of the lowest int64_t.
    if (units > (uint64_t(1) << 63) - (negative ? 0 : 1)) return std::nullopt;
    return negative ? static_cast<int64_t>(0 - static_cast<uint64_t>(units))
                    : static_cast<int64_t>(units);
}

} // namespace tv::script
