// Format with Delphi's conversions: "%" [index ":"] ["-"] [width] ["." precision] type, where
// width and precision may be "*" (taken from the arguments); and FormatFloat. Currency text
// follows the default format settings: "$" after the amount, "-" before negative amounts.
#include <algorithm>
#include <cmath>

#include "options/script/currency.h"
#include "options/script/float_text.h"
#include "options/script/rtl.h"

namespace tv::script {

namespace {

[[noreturn]] void invalid(const std::string& format) {
    throw ScriptFault("Format '" + format + "' invalid or incompatible with argument",
                      ExceptionClass::EConvertError);
}

bool isInteger(const Value& v) {
    return v.kind() == Kind::Integer || v.kind() == Kind::Int64;
}

// Minimum digits for %d/%x: zeros after the sign.
std::string padDigits(std::string digits, int precision) {
    bool negative = !digits.empty() && digits[0] == '-';
    if (negative) digits.erase(0, 1);
    if (precision > static_cast<int>(digits.size()))
        digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

// The bits of an integer of its own width: 32 for an Integer, 64 for an Int64.
uint64_t unsignedBits(const Value& v) {
    return v.kind() == Kind::Int64 ? static_cast<uint64_t>(v.rawInt64())
                                   : static_cast<uint32_t>(v.rawInteger());
}

// A number's fixed-point text: a Currency with its exact decimals, a Double as it formats.
std::string fixedText(const Value& v, int decimals) {
    if (v.kind() == Kind::Currency) return currencyFixed(v.rawInt64(), decimals);
    return formatFixed(v.rawDouble(), decimals);
}

std::string currency(const Value& value, int decimals) {
    std::string fixed = fixedText(value, decimals);
    bool negative = fixed[0] == '-';
    std::string amount = withThousands(negative ? fixed.substr(1) : fixed) + "$";
    return negative ? "-" + amount : amount;
}

// The text of one argument for a conversion type; a type the conversion refuses is an error.
std::string converted(const std::string& f, char type, const Value& arg, int precision) {
    switch (type) {
    case 'd':
        if (!isInteger(arg)) invalid(f);
        return padDigits(arg.kind() == Kind::Int64 ? std::to_string(arg.rawInt64())
                                                   : std::to_string(arg.rawInteger()),
                         precision);
    case 'u':
        if (!isInteger(arg)) invalid(f);
        return padDigits(std::to_string(unsignedBits(arg)), precision);
    case 'x':
        if (!isInteger(arg)) invalid(f);
        return hexText(unsignedBits(arg), precision);
    case 'e':
    case 'f':
    case 'g':
    case 'n':
    case 'm': {
        if (arg.kind() != Kind::Double && arg.kind() != Kind::Currency) invalid(f);
        double v = arg.toDouble();
        if (type == 'e') return formatScientific(v, precision < 0 ? 15 : precision);
        if (type == 'f') return fixedText(arg, precision < 0 ? 2 : precision);
        if (type == 'g') return formatGeneral(v, precision < 0 ? 15 : precision);
        if (type == 'n') return withThousands(fixedText(arg, precision < 0 ? 2 : precision));
        return currency(arg, precision < 0 ? 2 : precision);
    }
    case 's': {
        if (arg.kind() != Kind::String && !arg.isEmpty()) invalid(f);
        std::string text = arg.toString();
        if (precision >= 0 && static_cast<size_t>(precision) < text.size())
            text.resize(static_cast<size_t>(precision));
        return text;
    }
    default:
        invalid(f);
    }
}

} // namespace

std::string formatText(const std::string& f, const Array& args) {
    std::string out;
    size_t next = 0;
    auto nextArgument = [&]() -> const Value& {
        if (next >= args.size())
            throw ScriptFault("No argument for format '" + f + "'", ExceptionClass::EConvertError);
        return args[next++];
    };
    // A width or precision: digits, or "*" for the next argument (an Integer).
    auto number = [&](size_t& i) {
        if (i < f.size() && f[i] == '*') {
            ++i;
            const Value& v = nextArgument();
            if (v.kind() != Kind::Integer) invalid(f);
            return std::clamp(v.rawInteger(), -1000000, 1000000);
        }
        int n = 0;
        while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
            n = std::min(n * 10 + (f[i] - '0'), 1000000);
            ++i;
        }
        return n;
    };
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '%') {
            out.push_back(f[i]);
            continue;
        }
        if (++i >= f.size()) invalid(f);
        if (f[i] == '%') {
            out.push_back('%');
            continue;
        }
        // "%1:d" picks an argument by index; later specifiers go on from there.
        size_t mark = i;
        while (i < f.size() && f[i] >= '0' && f[i] <= '9')
            ++i;
        if (i < f.size() && f[i] == ':' && i > mark) {
            next = static_cast<size_t>(std::stoul(f.substr(mark, std::min<size_t>(i - mark, 9))));
            ++i;
        } else {
            i = mark;
        }
        bool left = i < f.size() && f[i] == '-';
        if (left) ++i;
        int width = number(i);
        if (width < 0) { // a negative width from "*" aligns left
            left = true;
            width = -width;
        }
        int precision = -1;
        if (i < f.size() && f[i] == '.') {
            ++i;
            precision = number(i);
        }
        if (i >= f.size()) invalid(f);
        char type = static_cast<char>(f[i] | 0x20);
        std::string text = converted(f, type, nextArgument(), precision);
        if (static_cast<int>(text.size()) < width) {
            std::string pad(static_cast<size_t>(width) - text.size(), ' ');
            text = left ? text + pad : pad + text;
        }
        out += text;
    }
    return out;
}

void registerFormatRoutines(Engine& e) {
    e.registerRoutine("Format", 2, 2, [](std::span<const Value> a) -> HostResult {
        if (a[1].kind() != Kind::Array && !a[1].isEmpty())
            return HostResult::fail("Format needs an array of arguments: [...]");
        static const Array kNone;
        return Value(formatText(a[0].toString(), a[1].isEmpty() ? kNone : a[1].rawArray()));
    });
    e.registerRoutine("FormatFloat", 2, 2, [](std::span<const Value> a) -> HostResult {
        return Value(formatPattern(a[0].toString(), a[1].toDouble()));
    });
}

} // namespace tv::script
