// String routines with Delphi's edge cases: 1-based positions, out-of-range positions clamp or
// do nothing rather than fail.
#include "options/script/rtl.h"
#include "platform/text_codec.h"

namespace tv::script {

namespace {

using Args = std::span<const Value>;

std::string quoted(const Value& v) {
    return "'" + v.toString() + "'";
}

// Clamps a 1-based position and count to a string of the given size: the 0-based start and
// the number of characters in range.
std::pair<size_t, size_t> span1(size_t size, int64_t index, int64_t count) {
    if (index < 1) index = 1;
    if (count <= 0 || index > static_cast<int64_t>(size)) return {size, 0};
    int64_t left = static_cast<int64_t>(size) - index + 1;
    return {static_cast<size_t>(index - 1), static_cast<size_t>(std::min(count, left))};
}

std::string mapCase(std::string s, bool upper) {
    for (char& c : s) {
        if (upper && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (!upper && c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return s;
}

} // namespace

void registerStringRoutines(Engine& e) {
    e.registerRoutine("IntToStr", 1, 1,
                      [](Args a) -> HostResult { return Value(std::to_string(a[0].toInteger())); });
    e.registerRoutine("StrToInt", 1, 1, [](Args a) -> HostResult {
        if (auto i = parseInteger(a[0].toString())) return Value(*i);
        return HostResult::fail(quoted(a[0]) + " is not a valid integer value");
    });
    e.registerRoutine("StrToIntDef", 2, 2, [](Args a) -> HostResult {
        if (auto i = parseInteger(a[0].toString())) return Value(*i);
        return Value(a[1].toInteger());
    });
    e.registerRoutine("FloatToStr", 1, 1,
                      [](Args a) -> HostResult { return Value(formatDouble(a[0].toDouble())); });
    e.registerRoutine("StrToFloat", 1, 1, [](Args a) -> HostResult {
        if (auto d = parseDouble(a[0].toString())) return Value(*d);
        return HostResult::fail(quoted(a[0]) + " is not a valid floating point value");
    });
    e.registerRoutine("Length", 1, 1, [](Args a) -> HostResult {
        if (a[0].kind() == Kind::Array) return Value(static_cast<int32_t>(a[0].rawArray().size()));
        return Value(static_cast<int32_t>(a[0].toString().size()));
    });
    e.registerRoutine("Copy", 2, 3, [](Args a) -> HostResult {
        std::string s = a[0].toString();
        int64_t count = a.size() > 2 ? a[2].toInteger() : INT32_MAX;
        auto [start, n] = span1(s.size(), a[1].toInteger(), count);
        return Value(s.substr(start, n));
    });
    e.registerRoutine("Pos", 2, 2, [](Args a) -> HostResult {
        std::string sub = a[0].toString(), s = a[1].toString();
        if (sub.empty()) return Value(0);
        size_t at = s.find(sub);
        return Value(at == std::string::npos ? 0 : static_cast<int32_t>(at + 1));
    });
    e.registerVarRoutine("Delete", 3, 3, 1u, [](std::span<Value> a) -> HostResult {
        std::string s = a[0].toString();
        int64_t index = a[1].toInteger();
        if (index >= 1) {
            auto [start, n] = span1(s.size(), index, a[2].toInteger());
            s.erase(start, n);
        }
        a[0] = Value(std::move(s));
        return HostResult();
    });
    e.registerVarRoutine("Insert", 3, 3, 2u, [](std::span<Value> a) -> HostResult {
        std::string s = a[1].toString();
        int64_t index = std::clamp<int64_t>(a[2].toInteger(), 1, int64_t(s.size()) + 1);
        s.insert(static_cast<size_t>(index - 1), a[0].toString());
        a[1] = Value(std::move(s));
        return HostResult();
    });
    e.registerRoutine("Trim", 1, 1, [](Args a) -> HostResult {
        return Value(std::string(TrimControls(a[0].toString())));
    });
    e.registerRoutine("UpperCase", 1, 1,
                      [](Args a) -> HostResult { return Value(mapCase(a[0].toString(), true)); });
    e.registerRoutine("LowerCase", 1, 1,
                      [](Args a) -> HostResult { return Value(mapCase(a[0].toString(), false)); });
    e.registerRoutine("Ord", 1, 1, [](Args a) -> HostResult {
        const Value& v = a[0];
        if (v.kind() == Kind::String) {
            if (v.rawString().size() != 1) return HostResult::fail("Ord needs one character");
            return Value(static_cast<int32_t>(static_cast<unsigned char>(v.rawString()[0])));
        }
        if (v.kind() == Kind::Boolean) return Value(v.rawBoolean() ? 1 : 0);
        return Value(v.toInteger());
    });
    e.registerRoutine("Chr", 1, 1, [](Args a) -> HostResult {
        return Value(std::string(1, static_cast<char>(a[0].toInteger() & 0xFF)));
    });
}

} // namespace tv::script
