// Number routines: Round halves to even, Trunc toward zero, integer results stay Integer.
#include <chrono>
#include <cmath>
#include <random>

#include "options/script/operators.h"
#include "options/script/rtl.h"

namespace tv::script {

namespace {

using Args = std::span<const Value>;

int32_t truncToInteger(double value) {
    double t = std::trunc(value);
    if (!(t >= -2147483648.0 && t <= 2147483647.0)) throw ScriptFault("Value out of range");
    return static_cast<int32_t>(t);
}

bool bothInteger(Args a) {
    return a[0].kind() == Kind::Integer && a[1].kind() == Kind::Integer;
}

std::mt19937& generator() {
    static std::mt19937 g; // a fixed sequence until Randomize, as in Delphi
    return g;
}

// Inc and Dec: the variable changes by the step (default 1), wrapping like Integer arithmetic.
HostResult step(std::span<Value> a, int sign) {
    int32_t by = a.size() > 1 ? a[1].toInteger() : 1;
    a[0] = Value(sign > 0 ? wrapAdd(a[0].toInteger(), by) : wrapSub(a[0].toInteger(), by));
    return HostResult();
}

} // namespace

void registerMathRoutines(Engine& e) {
    e.registerRoutine("Round", 1, 1, [](Args a) -> HostResult {
        if (a[0].kind() == Kind::Integer) return a[0];
        return Value(roundToInteger(a[0].toDouble()));
    });
    e.registerRoutine("Trunc", 1, 1, [](Args a) -> HostResult {
        if (a[0].kind() == Kind::Integer) return a[0];
        return Value(truncToInteger(a[0].toDouble()));
    });
    e.registerRoutine("Abs", 1, 1, [](Args a) -> HostResult {
        if (a[0].kind() == Kind::Integer) {
            int32_t v = a[0].rawInteger();
            return Value(v < 0 ? wrapSub(0, v) : v);
        }
        return Value(std::fabs(a[0].toDouble()));
    });
    e.registerRoutine("Sqr", 1, 1, [](Args a) -> HostResult {
        if (a[0].kind() == Kind::Integer)
            return Value(wrapMul(a[0].rawInteger(), a[0].rawInteger()));
        double v = a[0].toDouble();
        return Value(v * v);
    });
    e.registerRoutine("Sqrt", 1, 1, [](Args a) -> HostResult {
        double v = a[0].toDouble();
        if (v < 0) return HostResult::fail("Invalid floating point operation");
        return Value(std::sqrt(v));
    });
    e.registerRoutine("Min", 2, 2, [](Args a) -> HostResult {
        if (bothInteger(a)) return Value(std::min(a[0].rawInteger(), a[1].rawInteger()));
        return Value(std::fmin(a[0].toDouble(), a[1].toDouble()));
    });
    e.registerRoutine("Max", 2, 2, [](Args a) -> HostResult {
        if (bothInteger(a)) return Value(std::max(a[0].rawInteger(), a[1].rawInteger()));
        return Value(std::fmax(a[0].toDouble(), a[1].toDouble()));
    });
    e.registerVarRoutine("Inc", 1, 2, 1u, [](std::span<Value> a) { return step(a, 1); });
    e.registerVarRoutine("Dec", 1, 2, 1u, [](std::span<Value> a) { return step(a, -1); });
    e.registerRoutine("Random", 0, 1, [](Args a) -> HostResult {
        if (a.empty()) return Value(std::generate_canonical<double, 53>(generator()));
        int32_t range = a[0].toInteger();
        if (range <= 0) return Value(0);
        return Value(std::uniform_int_distribution<int32_t>(0, range - 1)(generator()));
    });
    e.registerRoutine("Randomize", 0, 0, [](Args) -> HostResult {
        generator().seed(static_cast<std::mt19937::result_type>(
            std::chrono::steady_clock::now().time_since_epoch().count()));
        return HostResult();
    });
}

} // namespace tv::script
