/*
 * Converts between doubles and text without regard to the locale. ParseFloatText trims the text
 * and lets ScanDecimal find where the number ends; if characters are left over, it puts a point at
 * the stop and scans again, at most twice. GetFloatVal wraps it and turns a missing number into 0.
 */
#include "platform/number_text.h"

#include <cctype>
#include <charconv>

namespace tv {
namespace {

struct Scan {
    double value = 0;
    bool any = false;      // digits were found
    size_t stop = 0;       // index of the first character not taken
    bool complete = false; // the whole text was taken
};

// Reads [sign] digits [. digits] [e [sign] digits] from the start of the text.
Scan ScanDecimal(const std::string& s) {
    Scan r;
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        ++i, ++digits;
    // A point is taken only with a digit on at least one side: "5." and ".5" are numbers, a lone
    // "." is not.
    if (i < s.size() && s[i] == '.') {
        size_t j = i + 1;
        size_t frac = 0;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
            ++j, ++frac;
        if (digits + frac > 0) i = j, digits += frac;
    }
    if (digits > 0 && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        size_t exp = 0;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
            ++j, ++exp;
        // An exponent without digits is left alone, so "2e" stops at the "e" with the value 2.
        if (exp > 0) i = j;
    }
    r.stop = digits > 0 ? i : 0;
    r.complete = digits > 0 && i == s.size();
    if (digits > 0) {
        // from_chars accepts a leading minus but not a plus, so the plus is stepped over.
        size_t begin = s[0] == '+' ? 1 : 0;
        auto res = std::from_chars(s.data() + begin, s.data() + i, r.value);
        r.any = res.ec == std::errc{};
        // For "1e999" the text is complete but there is no value, so ParseFloatText returns empty.
        if (!r.any) r.value = 0; // out of range
    }
    return r;
}

std::string Trimmed(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t'))
        --e;
    return std::string(text.substr(b, e - b));
}

} // namespace

std::optional<double> ParseFloatText(std::string_view text) {
    std::string s = Trimmed(text);
    Scan r = ScanDecimal(s);
    if (!r.complete && r.stop < s.size()) {
        // "1,5" stops at index 1 and reads as 1.5 the second time; ",5" stops at 0 and becomes
        // ".5". Any other character is replaced too: "12 dB" turns into "12.dB", which still gives
        // 12.
        s[r.stop] = '.';
        r = ScanDecimal(s);
        if (!r.complete && r.stop < s.size() && s[r.stop] == ',') {
            s[r.stop] = '.';
            r = ScanDecimal(s);
        }
    }
    if (!r.any) return std::nullopt;
    return r.value;
}

double GetFloatVal(std::string_view text) {
    return ParseFloatText(text).value_or(0.0);
}

std::string FloatToText(double value) {
    // The shortest form of a double takes at most 24 characters, so the buffer cannot run out.
    // to_chars writes no ending zero, hence the length from res.ptr.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

} // namespace tv
