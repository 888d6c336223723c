/*
 * Turns doubles into decimal text. A value first passes special(), which answers for NaN and the
 * infinities; then digitsOf() reduces the magnitude to 15 significant digits and a decimal point
 * position, roundTo() cuts those to the places wanted, and the text is laid out from the result,
 * with the sign added last. For patterns, formatPattern() picks a section, readPattern() counts
 * its placeholders, and applyPattern() walks the same section again to fill them. Nothing is kept
 * between calls.
 */
#include "options/script/float_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "options/script/value.h"

namespace tv::script {

namespace {

// |value| as significant digits d1..dn meaning 0.d1d2... * 10^point.
struct Digits {
    std::string digits;
    // May lie outside the digits: 123.45 has digits 12345 and point 3, 0.05 has digit 5 and point
    // -1, and 1500 stripped to 15 still has point 4.
    int point = 0;
};

// Keeps the first count digits, rounding half away from zero; a carry may add a digit.
void roundTo(Digits& d, int count) {
    // The first digit lies too far below the last place kept to round up: 0.001 to one decimal has
    // point -2, so count is -1 and the result is zero.
    if (count < 0) {
        d.digits = "0";
        d.point = 0;
        return;
    }
    if (static_cast<size_t>(count) >= d.digits.size()) return;
    // count may be 0 here: 0.6 to no decimals keeps no digit, but its 6 rounds up and the carry
    // below builds "1" with point 1.
    bool up = d.digits[static_cast<size_t>(count)] >= '5';
    d.digits.resize(static_cast<size_t>(count));
    if (up) {
        int i = count - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9')
            d.digits[static_cast<size_t>(i--)] = '0';
        if (i >= 0) {
            ++d.digits[static_cast<size_t>(i)];
        } else {
            // Each digit kept was a 9, or none was kept. 9.99 to one decimal keeps 99, turns it
            // into 00 and then 100 with point 2, which reads 10.0. Callers therefore have to read
            // point after rounding.
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    if (d.digits.empty()) {
        d.digits = "0";
        d.point = 0;
    }
}

// Fifteen significant digits: seventeen correctly rounded ones, rounded half up, so a tie at
// the fifteenth digit goes up (10011291.50390625 shows as 10011291.5039063).
Digits digitsOf(double value) {
    char buffer[64];
    // The value must be finite, as the text of a NaN or infinity has no 'e' to find below. 2.675
    // is stored slightly low and prints as 2.6749999999999998e+00; fifteen digits of that are
    // 2.67500000000000, which is why a later cut to two decimals gives 2.68.
    std::snprintf(buffer, sizeof buffer, "%.16e", std::fabs(value));
    Digits d;
    d.digits.push_back(buffer[0]);
    d.digits.append(buffer + 2, 16);
    // printf puts the first digit before the point and Digits puts it after, hence the + 1: 123.45
    // prints e+02 and gets point 3. Zero prints e+00, so its point is 1.
    d.point = std::atoi(std::strchr(buffer, 'e') + 1) + 1;
    roundTo(d, 15);
    return d;
}

// The digit at position i (0 = first significant digit), zero beyond the known ones.
char digitAt(const Digits& d, int i) {
    return i >= 0 && static_cast<size_t>(i) < d.digits.size() ? d.digits[static_cast<size_t>(i)]
                                                              : '0';
}

// Lets formatFixed leave out the minus of a value that rounded away: -0.001 with two decimals is
// "0.00".
bool allZero(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == '0' || c == '.'; });
}

// Null for a finite value. The formatters call this before digitsOf, which cannot read the other
// values.
const char* special(double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
    return nullptr;
}

} // namespace

std::string formatFixed(double value, int decimals) {
    if (const char* s = special(value)) return s;
    decimals = std::clamp(decimals, 0, 18);
    Digits d = digitsOf(value);
    roundTo(d, d.point + decimals);
    std::string text;
    if (d.point <= 0) {
        text = "0";
    } else {
        for (int i = 0; i < d.point; ++i)
            text.push_back(digitAt(d, i));
    }
    if (decimals > 0) {
        text.push_back('.');
        // Below 0.1 the positions start negative and digitAt supplies the zeros: 0.05 has point
        // -1, so two decimals read positions -1 and 0 and give "05".
        for (int i = 0; i < decimals; ++i)
            text.push_back(digitAt(d, d.point + i));
    }
    if (value < 0 && !allZero(text)) text.insert(text.begin(), '-');
    return text;
}

std::string formatGeneral(double value, int precision) {
    if (const char* s = special(value)) return s;
    if (value == 0) return "0";
    precision = std::clamp(precision, 1, 15);
    Digits d = digitsOf(value);
    roundTo(d, precision);
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    std::string text;
    // Tested after rounding because a carry can move the point: 99999.5 at precision 5 becomes
    // 100000 with point 6 and is written "1E5". Point -3 is 0.0001, the smallest power of ten
    // written without an exponent.
    if (d.point > precision || d.point < -3) {
        text.push_back(d.digits[0]);
        if (d.digits.size() > 1) text += "." + d.digits.substr(1);
        text += "E" + std::to_string(d.point - 1);
    } else if (d.point <= 0) {
        text = "0." + std::string(static_cast<size_t>(-d.point), '0') + d.digits;
    } else {
        // The zeros stripped above are put back by digitAt where they stand before the point.
        for (int i = 0; i < d.point; ++i)
            text.push_back(digitAt(d, i));
        if (d.digits.size() > static_cast<size_t>(d.point))
            text += "." + d.digits.substr(static_cast<size_t>(d.point));
    }
    if (value < 0) text.insert(text.begin(), '-');
    return text;
}

// Noise past the fifteenth digit is dropped: 0.1 + 0.2 shows as "0.3".
std::string formatDouble(double value) {
    return formatGeneral(value, 15);
}

// Unlike formatGeneral, this keeps trailing zeros: 5 with precision 3 and no exponent digits gives
// "5.00".
std::string formatExponent(double value, int precision, int digits) {
    if (const char* s = special(value)) return s;
    precision = std::clamp(precision, 1, 15);
    Digits d = digitsOf(value);
    roundTo(d, precision);
    int exponent = value == 0 ? 0 : d.point - 1;
    std::string text(1, digitAt(d, 0));
    if (precision > 1) text += '.';
    for (int i = 1; i < precision; ++i)
        text.push_back(digitAt(d, i));
    // With no exponent digits asked for, a zero exponent is left out.
    int width = std::clamp(digits, 0, 4);
    if (exponent != 0 || width > 0) {
        std::string e = std::to_string(std::abs(exponent));
        if (static_cast<int>(e.size()) < width)
            e.insert(0, static_cast<size_t>(width) - e.size(), '0');
        text += (exponent < 0 ? "E-" : "E+") + e;
    }
    // At least one significant digit is kept, so a non-zero value cannot show as zero and the sign
    // needs no allZero test.
    return value < 0 ? "-" + text : text;
}

std::string formatScientific(double value, int precision) {
    if (const char* s = special(value)) return s;
    precision = std::clamp(precision, 2, 18); // one digit after the point at least
    Digits d = digitsOf(value);
    roundTo(d, precision);
    int exponent = value == 0 ? 0 : d.point - 1;
    std::string text(1, digitAt(d, 0));
    text.push_back('.');
    for (int i = 1; i < precision; ++i)
        text.push_back(digitAt(d, i));
    std::string digits = std::to_string(std::abs(exponent));
    // A double's decimal exponent has at most three digits, so this makes it exactly three.
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    text += std::string("E") + (exponent < 0 ? "-" : "+") + digits;
    if (value < 0) text.insert(text.begin(), '-');
    return text;
}

std::string withThousands(const std::string& fixed) {
    size_t start = !fixed.empty() && fixed[0] == '-' ? 1 : 0;
    size_t end = fixed.find('.');
    if (end == std::string::npos) end = fixed.size();
    std::string out = fixed.substr(0, start);
    for (size_t i = start; i < end; ++i) {
        out.push_back(fixed[i]);
        // A comma follows a digit when a multiple of three digits remains before the point:
        // "-1234567.89" has 6 left after the 1 and 3 left after the 4, giving "-1,234,567.89".
        size_t left = end - i - 1;
        if (left > 0 && left % 3 == 0) out.push_back(',');
    }
    out.append(fixed, end, std::string::npos);
    return out;
}

namespace {

// One section of a FormatFloat pattern, read once.
struct Pattern {
    // A view into the caller's format, which must outlive the Pattern.
    std::string_view text;
    // "#,##0.0#" has four integer places with one zero, and two fraction places with one zero.
    int integerPlaces = 0, integerZeros = 0;   // placeholders before the point; '0's from the first
    int fractionPlaces = 0, fractionZeros = 0; // after it; places up to the last '0'
    bool point = false, thousands = false;
    bool scientific = false, exponentSign = false; // E+ always signs, E- only negative
    int exponentDigits = 0;
};

// The next piece of a section: a quoted literal, or one character.
size_t pieceEnd(std::string_view f, size_t i) {
    // Quoted text is one piece, so a ';' or '0' inside it is not read as part of the pattern. The
    // result is past i even for an unclosed quote, so scanning loops always advance.
    if (f[i] == '"' || f[i] == '\'') {
        size_t close = f.find(f[i], i + 1);
        return close == std::string_view::npos ? f.size() : close + 1;
    }
    return i + 1;
}

// An E without a sign after it is ordinary text.
bool exponentAt(std::string_view f, size_t i) {
    return (f[i] == 'E' || f[i] == 'e') && i + 1 < f.size() && (f[i + 1] == '+' || f[i + 1] == '-');
}

Pattern readPattern(std::string_view f) {
    Pattern p;
    p.text = f;
    bool zeroSeen = false;
    for (size_t i = 0; i < f.size(); i = pieceEnd(f, i)) {
        char c = f[i];
        if (exponentAt(f, i) && !p.scientific) {
            p.scientific = true;
            p.exponentSign = f[i + 1] == '+';
            for (size_t j = i + 2; j < f.size() && f[j] == '0'; ++j)
                ++p.exponentDigits;
            i += 1; // the sign; the zeros are skipped as digits below
            continue;
        }
        if (p.scientific && c == '0') continue;
        if (c == '.' && !p.point) {
            p.point = true;
        } else if (c == ',' && !p.point) {
            p.thousands = true;
        } else if (c == '0' || c == '#') {
            if (p.point) {
                ++p.fractionPlaces;
                // A '0' also fixes the '#' places before it: "0.#0" always shows two decimals.
                if (c == '0') p.fractionZeros = p.fractionPlaces;
            } else {
                ++p.integerPlaces;
                if (c == '0') zeroSeen = true;
                if (zeroSeen) ++p.integerZeros;
            }
        }
    }
    return p;
}

// The sections of a pattern, split at ";" outside quotes.
std::vector<std::string_view> sections(std::string_view f) {
    // Holds at least one section in the end, even for a text without ";", so formatPattern can
    // take the first unchecked. "0;;" gives three, the last two empty.
    std::vector<std::string_view> out;
    size_t start = 0;
    for (size_t i = 0; i < f.size(); i = pieceEnd(f, i)) {
        if (f[i] == ';') {
            out.push_back(f.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(f.substr(start));
    return out;
}

std::string applyPattern(const Pattern& p, double value) {
    std::string integer, fraction, exponent;
    Digits d = digitsOf(value);
    if (p.scientific) {
        int places = std::max(p.integerPlaces, 1);
        roundTo(d, places + p.fractionPlaces);
        // "0.00E+00" with 12345 keeps 123, and point 5 less one place gives exponent 4:
        // "1.23E+04". Zero is set apart because its point of 1 would give a negative exponent with
        // two or more integer places.
        int e = value == 0 ? 0 : d.point - places;
        for (int i = 0; i < places; ++i)
            integer.push_back(digitAt(d, i));
        for (int i = 0; i < p.fractionPlaces; ++i)
            fraction.push_back(digitAt(d, places + i));
        exponent = std::to_string(std::abs(e));
        if (static_cast<int>(exponent.size()) < p.exponentDigits)
            exponent.insert(0, static_cast<size_t>(p.exponentDigits) - exponent.size(), '0');
        exponent.insert(0, e < 0 ? "-" : p.exponentSign ? "+" : "");
    } else {
        roundTo(d, d.point + p.fractionPlaces);
        for (int i = 0; i < d.point; ++i)
            integer.push_back(digitAt(d, i));
        for (int i = 0; i < p.fractionPlaces; ++i)
            fraction.push_back(digitAt(d, d.point + i));
        // Zero arrives with a '0' before the point. It is dropped so that the placeholders alone
        // decide: "0" shows "0", while "#" shows nothing.
        size_t first = integer.find_first_not_of('0');
        integer.erase(0, first == std::string::npos ? integer.size() : first);
    }
    // Padding comes before the separators so that they also group the added zeros: "0,000" with 5
    // gives "0,005".
    if (static_cast<int>(integer.size()) < p.integerZeros)
        integer.insert(0, static_cast<size_t>(p.integerZeros) - integer.size(), '0');
    while (static_cast<int>(fraction.size()) > p.fractionZeros && fraction.back() == '0')
        fraction.pop_back();
    if (p.thousands && !p.scientific) integer = withThousands(integer);

    // Digits go where the placeholders are; digits beyond the placeholders go at the first.
    std::string out;
    int place = 0, fractionPlace = 0;
    bool afterPoint = false;
    std::string_view f = p.text;
    for (size_t i = 0; i < f.size();) {
        size_t next = pieceEnd(f, i);
        char c = f[i];
        if (exponentAt(f, i)) {
            // The sign is already part of exponent, so the pattern's own sign and zeros are
            // skipped.
            out += c;
            out += exponent;
            next = i + 2;
            while (next < f.size() && f[next] == '0')
                ++next;
        } else if (c == '"' || c == '\'') {
            // The next - 1 > i test keeps a lone quote at the very end from counting as its own
            // closing quote.
            bool closed = next - 1 > i && f[next - 1] == c; // an open quote runs to the end
            out.append(f.substr(i + 1, next - i - (closed ? 2 : 1)));
        } else if (c == '.' && !afterPoint) {
            afterPoint = true;
            // Without decimals left the point goes too: "0.##" with 3 gives "3".
            if (!fraction.empty()) out += '.';
        } else if ((c == '0' || c == '#') && !afterPoint) {
            if (p.thousands) {
                // The separators break the match of one digit to one placeholder, so the whole
                // integer part goes in at the first.
                if (place == 0) out += integer;
            } else {
                // "0.0" with 123.4 has excess 2: "12" is written first, then the placeholder takes
                // the 3. "####" with 12 has excess -2, so the first two placeholders write
                // nothing. Literals between placeholders stay in place: "00-00" with 1234 gives
                // "12-34".
                int excess = static_cast<int>(integer.size()) - p.integerPlaces;
                if (place == 0 && excess > 0) out += integer.substr(0, static_cast<size_t>(excess));
                int at = excess + place;
                if (at >= 0) out += integer[static_cast<size_t>(at)];
            }
            ++place;
        } else if (c == '0' || c == '#') {
            if (fractionPlace < static_cast<int>(fraction.size()))
                out += fraction[static_cast<size_t>(fractionPlace)];
            ++fractionPlace;
        } else if (c != ',') {
            out += c;
        }
        i = next;
    }
    return out;
}

} // namespace

std::string formatPattern(std::string_view format, double value) {
    if (const char* s = special(value)) return s;
    if (format.empty()) return formatDouble(value);
    std::vector<std::string_view> parts = sections(format);
    // Positive; negative (without its sign); zero. An empty or missing section falls back to
    // the first, the negative one with a minus sign.
    std::string_view section = parts[0];
    // The section follows the value before rounding, so 0.001 uses the positive section even if it
    // shows as zero. A negative section supplies its own marking: "0.0;(0.0)" with -2.5 gives
    // "(2.5)".
    bool sign = value < 0;
    if (value < 0 && parts.size() > 1 && !parts[1].empty()) {
        section = parts[1];
        sign = false;
    } else if (value == 0 && parts.size() > 2 && !parts[2].empty()) {
        section = parts[2];
    }
    std::string text = applyPattern(readPattern(section), value);
    return sign ? "-" + text : text;
}

} // namespace tv::script
