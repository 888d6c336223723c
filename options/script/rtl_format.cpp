// Format with Delphi's conversions: "%" ["-"] [width] ["." precision] type.
#include "options/script/float_text.h"
#include "options/script/rtl.h"

namespace tv::script {

namespace {

[[noreturn]] void invalid(const std::string& format) {
    throw ScriptFault("Format '" + format + "' invalid or incompatible with argument");
}

int readNumber(const std::string& f, size_t& i) {
    int n = 0;
    while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
        n = std::min(n * 10 + (f[i] - '0'), 1000000);
        ++i;
    }
    return n;
}

bool isNumber(const Value& v) {
    return v.kind() == Kind::Integer || v.kind() == Kind::Double;
}

// Minimum digits for %d/%x: zeros after the sign.
std::string padDigits(std::string digits, int precision) {
    bool negative = !digits.empty() && digits[0] == '-';
    if (negative) digits.erase(0, 1);
    if (precision > static_cast<int>(digits.size()))
        digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

std::string hexText(uint32_t v) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string s;
    do {
        s.insert(s.begin(), kDigits[v & 15]);
        v >>= 4;
    } while (v);
    return s;
}

} // namespace

std::string formatText(const std::string& f, const Array& args) {
    std::string out;
    size_t next = 0;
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
        int index = readNumber(f, i);
        if (i < f.size() && f[i] == ':' && i > mark)
            next = static_cast<size_t>(index), ++i;
        else
            i = mark;
        bool left = i < f.size() && f[i] == '-';
        if (left) ++i;
        int width = readNumber(f, i);
        int precision = -1;
        if (i < f.size() && f[i] == '.') {
            ++i;
            precision = readNumber(f, i);
        }
        if (i >= f.size()) invalid(f);
        char type = static_cast<char>(f[i] | 0x20);
        if (next >= args.size()) throw ScriptFault("No argument for format '" + f + "'");
        const Value& arg = args[next++];
        std::string text;
        switch (type) {
        case 'd':
        case 'u':
            if (arg.kind() != Kind::Integer) invalid(f);
            text = type == 'd' ? std::to_string(arg.rawInteger())
                               : std::to_string(static_cast<uint32_t>(arg.rawInteger()));
            text = padDigits(text, precision);
            break;
        case 'x':
            if (arg.kind() != Kind::Integer) invalid(f);
            text = padDigits(hexText(static_cast<uint32_t>(arg.rawInteger())), precision);
            break;
        case 'f':
            if (!isNumber(arg)) invalid(f);
            text = formatFixed(arg.toDouble(), precision < 0 ? 2 : precision);
            break;
        case 'g':
            if (!isNumber(arg)) invalid(f);
            text = formatGeneral(arg.toDouble(), precision < 0 ? 15 : precision);
            break;
        case 's':
            if (arg.kind() == Kind::Array || arg.kind() == Kind::Object) invalid(f);
            text = arg.toString();
            if (precision >= 0 && static_cast<size_t>(precision) < text.size())
                text.resize(static_cast<size_t>(precision));
            break;
        default:
            invalid(f);
        }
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
}

} // namespace tv::script
