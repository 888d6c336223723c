#include "options/script/float_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "options/script/value.h"

namespace tv::script {

namespace {

// |value| as 15 significant digits d1..d15 meaning 0.d1d2... * 10^point.
struct Digits {
    std::string digits;
    int point = 0;
};

Digits digitsOf(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    Digits d;
    d.digits.push_back(buffer[0]);
    d.digits.append(buffer + 2, 14);
    d.point = std::atoi(std::strchr(buffer, 'e') + 1) + 1;
    return d;
}

// Keeps the first count digits, rounding half away from zero; a carry may add a digit.
void roundTo(Digits& d, int count) {
    if (count < 0) {
        d.digits = "0";
        d.point = 0;
        return;
    }
    if (static_cast<size_t>(count) >= d.digits.size()) return;
    bool up = d.digits[static_cast<size_t>(count)] >= '5';
    d.digits.resize(static_cast<size_t>(count));
    if (up) {
        int i = count - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9')
            d.digits[static_cast<size_t>(i--)] = '0';
        if (i >= 0) {
            ++d.digits[static_cast<size_t>(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    if (d.digits.empty()) {
        d.digits = "0";
        d.point = 0;
    }
}

// The digit at position i (0 = first significant digit), zero beyond the known ones.
char digitAt(const Digits& d, int i) {
    return i >= 0 && static_cast<size_t>(i) < d.digits.size() ? d.digits[static_cast<size_t>(i)]
                                                              : '0';
}

bool allZero(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == '0' || c == '.'; });
}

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
    if (d.point > precision || d.point < -3) {
        text.push_back(d.digits[0]);
        if (d.digits.size() > 1) text += "." + d.digits.substr(1);
        text += "E" + std::to_string(d.point - 1);
    } else if (d.point <= 0) {
        text = "0." + std::string(static_cast<size_t>(-d.point), '0') + d.digits;
    } else {
        for (int i = 0; i < d.point; ++i)
            text.push_back(digitAt(d, i));
        if (d.digits.size() > static_cast<size_t>(d.point))
            text += "." + d.digits.substr(static_cast<size_t>(d.point));
    }
    if (value < 0) text.insert(text.begin(), '-');
    return text;
}

std::string formatDouble(double value) {
    return formatGeneral(value, 15);
}

} // namespace tv::script
