// Conversions between numbers and text with Delphi's rules: StrToInt takes leading blanks but
// no trailing ones, StrToFloat takes no $hex, failures raise EConvertError with Delphi's text.
#include <algorithm>

#include "options/script/currency.h"
#include "options/script/declared_types.h"
#include "options/script/float_text.h"
#include "options/script/rtl.h"

namespace tv::script {

namespace {

using Args = std::span<const Value>;

// FloatToStrF's formats, in the order of their type.
enum FloatFormat : int32_t { kGeneral, kExponent, kFixed, kNumber };

// Being noreturn, this can end a lambda that has no value left to return.
[[noreturn]] void convertError(const Value& text, const char* what) {
    throw ScriptFault("'" + text.toString() + "' is not a valid " + what,
                      ExceptionClass::EConvertError);
}

// Delphi's StrToInt: an Integer, or an Int64 when the text needs 64 bits.
std::optional<Value> parsedInteger(const Value& text) {
    // Integer is tried first, so an Int64 result tells callers that the text did not fit an
    // Integer: "2147483647" comes back as Integer, "2147483648" as Int64. Text that is no number
    // at all gives nullopt.
    std::string s = text.toString();
    if (auto i = parseInteger(s, false)) return Value(*i);
    if (auto l = parseInt64(s, false)) return Value::int64(*l);
    return std::nullopt;
}

// A Currency in the fixed or thousands-separated format with its exact decimals.
std::string currencyFloatText(int64_t c, int format, int digits) {
    // Digits outside 0 to 18 are pulled to the nearer end, so -2 acts as 0 and 25 as 18.
    std::string fixed = currencyFixed(c, std::clamp(digits, 0, 18));
    return format == kNumber ? withThousands(fixed) : fixed;
}

std::string decimalText(const Value& v) {
    // An Int64 is printed from its raw value because toInteger() is meant for the narrower
    // Integer.
    if (v.kind() == Kind::Int64) return std::to_string(v.rawInt64());
    return std::to_string(v.toInteger());
}

} // namespace

std::string hexText(uint64_t bits, int digits) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string s;
    // The body runs once even for 0, which therefore gives "0" and not an empty string. Digits
    // come out lowest first and are put in front: 0x2F yields "F", then "2F".
    do {
        s.insert(s.begin(), kDigits[bits & 15]);
        bits >>= 4;
    } while (bits);
    // digits is a minimum and never cuts: 0x2F with 4 gives "002F", while 0x12345 with 2 stays
    // "12345". Comparing as int makes a negative count add nothing.
    if (static_cast<int>(s.size()) < digits)
        s.insert(0, static_cast<size_t>(digits) - s.size(), '0');
    return s;
}

void registerConversionRoutines(Engine& e) {
    e.registerRoutine("IntToStr", 1, 1,
                      [](Args a) -> HostResult { return Value(decimalText(a[0])); });
    e.registerRoutine("StrToInt", 1, 1, [](Args a) -> HostResult {
        auto v = parsedInteger(a[0]);
        // A number too large for an Integer fails with the same message as text that is no number.
        if (!v || v->kind() == Kind::Int64) convertError(a[0], "integer value");
        return *v;
    });
    e.registerRoutine("StrToIntDef", 2, 2, [](Args a) -> HostResult {
        auto v = parsedInteger(a[0]);
        // The default also stands in for numbers beyond the Integer range. It is converted only
        // here, so an unsuitable default goes unnoticed while the text parses.
        if (!v || v->kind() == Kind::Int64) return Value(a[1].toInteger());
        return *v;
    });
    e.registerRoutine("StrToInt64", 1, 1, [](Args a) -> HostResult {
        auto v = parsedInteger(a[0]);
        if (!v) convertError(a[0], "integer value");
        // Widening gives the script an Int64 even when parsedInteger settled for an Integer.
        return Value::int64(v->toInt64());
    });
    e.registerRoutine("FloatToStr", 1, 1, [](Args a) -> HostResult {
        // Currency is formatted from its raw integer, which avoids rounding through a double.
        if (a[0].kind() == Kind::Currency) return Value(currencyGeneral(a[0].rawInt64()));
        return Value(formatDouble(a[0].toDouble()));
    });
    e.registerRoutine("CurrToStr", 1, 1,
                      [](Args a) -> HostResult { return Value(currencyText(toCurrency(a[0]))); });
    e.registerRoutine("StrToCurr", 1, 1, [](Args a) -> HostResult {
        if (auto c = parseCurrency(a[0].toString())) return Value::currency(*c);
        convertError(a[0], "floating point value");
    });
    e.registerRoutine("StrToFloat", 1, 1, [](Args a) -> HostResult {
        if (auto d = parseDouble(a[0].toString(), false)) return Value(*d);
        convertError(a[0], "floating point value");
    });
    // TryStrToInt(text, value) and TryStrToFloat: the value, or 0 when the text is none.
    e.registerVarRoutine("TryStrToInt", 2, 2, 2u, [](std::span<Value> a) -> HostResult {
        auto v = parsedInteger(a[0]);
        bool ok = v && v->kind() != Kind::Int64;
        // The second argument is overwritten on failure too, so a script cannot keep an earlier
        // value in it as a default.
        a[1] = ok ? *v : Value(0);
        return Value(ok);
    });
    e.registerVarRoutine("TryStrToFloat", 2, 2, 2u, [](std::span<Value> a) -> HostResult {
        auto d = parseDouble(a[0].toString(), false);
        a[1] = Value(d ? *d : 0.0);
        return Value(d.has_value());
    });
    e.registerRoutine("FloatToStrF", 4, 4, [](Args a) -> HostResult {
        double v = a[0].toDouble();
        int precision = a[2].toInteger(), digits = a[3].toInteger();
        int format = a[1].toInteger();
        // Only the fixed and thousands-separated formats take the exact Currency path; a Currency
        // in general or exponent format goes on to the switch as the double v.
        if (a[0].kind() == Kind::Currency && (format == kFixed || format == kNumber))
            return Value(currencyFloatText(a[0].rawInt64(), format, digits));
        switch (format) {
        case kFixed:
            return Value(formatFixed(v, digits));
        case kNumber:
            return Value(withThousands(formatFixed(v, digits)));
        case kExponent:
            return Value(formatExponent(v, precision, digits));
        // Takes ffGeneral and also every format number not listed above.
        default:
            return Value(formatGeneral(v, precision));
        }
    });
    e.registerRoutine("CurrToStrF", 3, 3, [](Args a) -> HostResult {
        int64_t c = toCurrency(a[0]);
        int format = a[1].toInteger(), digits = a[2].toInteger();
        if (format == kFixed || format == kNumber)
            return Value(currencyFloatText(c, format, digits));
        if (format == kGeneral) return Value(currencyGeneral(c));
        // Reached by ffExponent and by unlisted format numbers, which FloatToStrF would instead
        // show in general format. The routine has no precision argument, so 15 is passed.
        return Value(formatExponent(currencyToDouble(c), 15, digits));
    });
    // Scripts pass these constants as the format argument, so they must stay equal to the
    // enumerators tested above.
    e.registerConstant("ffGeneral", kGeneral);
    e.registerConstant("ffExponent", kExponent);
    e.registerConstant("ffFixed", kFixed);
    e.registerConstant("ffNumber", kNumber);
    e.registerRoutine("IntToHex", 2, 2, [](Args a) -> HostResult {
        // Negative values show the bits of their own width: 8 digits, or 16 for an Int64.
        uint64_t bits = a[0].kind() == Kind::Int64 ? static_cast<uint64_t>(a[0].rawInt64())
                                                   : static_cast<uint32_t>(a[0].toInteger());
        // The clamp bounds the zero padding, not the digits of the number: an Integer -1 with 4
        // digits still gives "FFFFFFFF".
        return Value(hexText(bits, std::clamp(a[1].toInteger(), 0, 255)));
    });
    e.registerRoutine("BoolToStr", 1, 2, [](Args a) -> HostResult {
        bool b = a[0].toBoolean();
        // The second argument is optional, so the size test has to come before a[1] is read.
        // Without it, or with False, true becomes "-1" and false "0".
        if (a.size() > 1 && a[1].toBoolean()) return Value(b ? "True" : "False");
        return Value(b ? "-1" : "0");
    });
    e.registerRoutine("VarToStr", 1, 1,
                      [](Args a) -> HostResult { return Value(a[0].toString()); });
    e.registerConstant("Unassigned", Value());
}

} // namespace tv::script
