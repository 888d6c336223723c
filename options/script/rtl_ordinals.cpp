// Ordinal routines on Integer, Int64, Char, Boolean and enumeration values (enumerations are
// their ordinal numbers), and Include/Exclude on sets.
#include "options/script/declared_types.h"
#include "options/script/operators.h"
#include "options/script/rtl.h"

namespace tv::script {

namespace {

using Args = std::span<const Value>;

// The ordinal value by steps further on, of the same kind; integers wrap, Chars go round
// their 256 codes.
Value stepped(const Value& v, int64_t by) {
    switch (v.kind()) {
    case Kind::Int64:
        return Value::int64(wrapAdd64(v.rawInt64(), by));
    case Kind::String:
        return Value::character(static_cast<unsigned char>(ordinalOf(v) + by));
    case Kind::Boolean: {
        int64_t n = ordinalOf(v) + by;
        if (n < 0 || n > 1) raiseFault(ExceptionClass::ERangeError);
        return n == 1;
    }
    default: // Integer arithmetic wraps at 32 bits
        return wrapAdd(v.toInteger(), static_cast<int32_t>(static_cast<uint32_t>(by)));
    }
}

// Include and Exclude: the set variable with one member more or less.
HostResult member(std::span<Value> a, bool include) {
    SetBits bits = setOf(a[0]);
    int64_t n = ordinalOf(a[1]);
    if (n < 0 || n > 255) raiseFault(ExceptionClass::ERangeError);
    bits.set(static_cast<size_t>(n), include);
    a[0] = Value::set(bits);
    return HostResult();
}

// Inc and Dec: the variable changes by the step (default 1).
HostResult step(std::span<Value> a, int sign) {
    int64_t by = a.size() > 1 ? a[1].toInt64() : 1;
    a[0] = stepped(a[0], sign > 0 ? by : wrapSub64(0, by));
    return HostResult();
}

} // namespace

void registerOrdinalRoutines(Engine& e) {
    e.registerRoutine("Ord", 1, 1, [](Args a) -> HostResult {
        const Value& v = a[0];
        if (v.kind() == Kind::String) {
            if (v.rawString().size() != 1) return HostResult::fail("Ord needs one character");
            return Value(static_cast<int32_t>(static_cast<unsigned char>(v.rawString()[0])));
        }
        if (v.kind() == Kind::Boolean) return Value(v.rawBoolean() ? 1 : 0);
        if (v.kind() == Kind::Int64) return v;
        return Value(v.toInteger());
    });
    e.registerRoutine("Chr", 1, 1, [](Args a) -> HostResult {
        return Value::character(static_cast<unsigned char>(a[0].toInteger() & 0xFF));
    });
    e.registerVarRoutine("Inc", 1, 2, 1u, [](std::span<Value> a) { return step(a, 1); });
    e.registerVarRoutine("Dec", 1, 2, 1u, [](std::span<Value> a) { return step(a, -1); });
    e.registerRoutine("Succ", 1, 1, [](Args a) -> HostResult { return stepped(a[0], 1); });
    e.registerRoutine("Pred", 1, 1, [](Args a) -> HostResult { return stepped(a[0], -1); });
    e.registerRoutine("Odd", 1, 1,
                      [](Args a) -> HostResult { return Value((a[0].toInt64() & 1) != 0); });
    e.registerVarRoutine("Include", 2, 2, 1u, [](std::span<Value> a) { return member(a, true); });
    e.registerVarRoutine("Exclude", 2, 2, 1u, [](std::span<Value> a) { return member(a, false); });
    e.registerConstant("MaxInt", INT32_MAX);
    e.registerConstant("MaxLongint", INT32_MAX);
    e.registerConstant("rfReplaceAll", 0);
    e.registerConstant("rfIgnoreCase", 1);
}

} // namespace tv::script
