// Number routines: Round halves to even, Trunc toward zero, integer results stay Integer (an
// Int64 beyond 32 bits); real results that overflow or are undefined raise Delphi's EOverflow,
// EZeroDivide or EInvalidOp.
#include <chrono>
#include <cmath>
#include <random>

#include "options/script/currency.h"
#include "options/script/operators.h"
#include "options/script/rtl.h"

namespace tv::script {

namespace {

using Args = std::span<const Value>;

// Reads two arguments, so this and anyInt64 may be called only from routines that require both.
bool bothInteger(Args a) {
    return a[0].kind() == Kind::Integer && a[1].kind() == Kind::Integer;
}
bool anyInt64(Args a) {
    return a[0].kind() == Kind::Int64 || a[1].kind() == Kind::Int64;
}
bool integral(const Value& v) {
    return v.kind() == Kind::Integer || v.kind() == Kind::Int64;
}

std::mt19937& generator() {
    // Being static, the generator is shared by every engine in the process: Random draws from it
    // and Randomize reseeds it for all of them.
    static std::mt19937 g; // a fixed sequence until Randomize, as in Delphi
    return g;
}

// A real result of a library function: infinite is an overflow, undefined an invalid
// operation.
Value real(double r) {
    // Wraps the results of library functions, so that a script gets an exception rather than a NaN
    // or an infinity to compute on with.
    if (std::isnan(r)) raiseFault(ExceptionClass::EInvalidOp);
    if (std::isinf(r)) raiseFault(ExceptionClass::EOverflow);
    return r;
}

// A real argument that must be finite.
double argument(const Value& v) {
    double x = v.toDouble();
    // Checked before the calculation, so that an infinite input is reported as an invalid
    // operation and not, through real, as an overflow.
    if (!std::isfinite(x)) raiseFault(ExceptionClass::EInvalidOp);
    return x;
}

void registerRounding(Engine& e) {
    e.registerRoutine("Round", 1, 1, [](Args a) -> HostResult {
        // Integers go back untouched; passing through a double would lose the low digits of an
        // Int64 beyond 2^53.
        if (integral(a[0])) return a[0];
        if (a[0].kind() == Kind::Currency) return Value::integer(roundCurrency(a[0].rawInt64()));
        return Value::integer(roundToInt64(a[0].toDouble()));
    });
    e.registerRoutine("Trunc", 1, 1, [](Args a) -> HostResult {
        if (integral(a[0])) return a[0];
        // Division of the scaled integer drops the decimals toward zero, as Trunc needs, without
        // passing through a double: -1.5 gives -1.
        if (a[0].kind() == Kind::Currency) return Value::integer(a[0].rawInt64() / kCurrencyScale);
        return Value::integer(truncToInt64(a[0].toDouble()));
    });
    e.registerRoutine("Ceil", 1, 1, [](Args a) -> HostResult {
        if (integral(a[0])) return a[0];
        // ceil has already made the number whole, so truncToInt64 only converts it: -1.5 gives -1
        // here and -2 in Floor.
        return Value::integer(truncToInt64(std::ceil(a[0].toDouble())));
    });
    e.registerRoutine("Floor", 1, 1, [](Args a) -> HostResult {
        if (integral(a[0])) return a[0];
        return Value::integer(truncToInt64(std::floor(a[0].toDouble())));
    });
    e.registerRoutine("Frac", 1, 1, [](Args a) -> HostResult {
        double x = argument(a[0]);
        // The fraction keeps the sign of the number: -1.25 gives -0.25.
        return Value(x - std::trunc(x));
    });
    // Drops the fraction like Trunc but answers a real number, so it has no integer range to
    // overflow.
    e.registerRoutine("Int", 1, 1,
                      [](Args a) -> HostResult { return Value(std::trunc(argument(a[0]))); });
}

void registerFunctions(Engine& e) {
    e.registerRoutine("Sqrt", 1, 1, [](Args a) -> HostResult {
        double v = a[0].toDouble();
        // A NaN passes this test, since comparisons with it are false, and is caught by real
        // afterwards.
        if (v < 0) raiseFault(ExceptionClass::EInvalidOp);
        return real(std::sqrt(v));
    });
    e.registerRoutine("Exp", 1, 1,
                      [](Args a) -> HostResult { return real(std::exp(argument(a[0]))); });
    e.registerRoutine("Ln", 1, 1, [](Args a) -> HostResult {
        double x = argument(a[0]);
        // log(0) is minus infinity, which real would report as an overflow; the test comes first
        // to raise the division by zero instead. Log10 does the same.
        if (x == 0) raiseFault(ExceptionClass::EZeroDivide);
        if (x < 0) raiseFault(ExceptionClass::EInvalidOp);
        return real(std::log(x));
    });
    e.registerRoutine("Log10", 1, 1, [](Args a) -> HostResult {
        double x = argument(a[0]);
        if (x == 0) raiseFault(ExceptionClass::EZeroDivide);
        if (x < 0) raiseFault(ExceptionClass::EInvalidOp);
        return real(std::log10(x));
    });
    e.registerRoutine("Power", 2, 2, [](Args a) -> HostResult {
        double base = argument(a[0]), exponent = argument(a[1]);
        // pow would answer infinity here and real would call it an overflow. A negative base with
        // a fractional exponent needs no test of its own: pow gives NaN, which real turns into
        // EInvalidOp.
        if (base == 0 && exponent < 0) raiseFault(ExceptionClass::EZeroDivide);
        return real(std::pow(base, exponent));
    });
    e.registerRoutine("Sin", 1, 1,
                      [](Args a) -> HostResult { return real(std::sin(argument(a[0]))); });
    e.registerRoutine("Cos", 1, 1,
                      [](Args a) -> HostResult { return real(std::cos(argument(a[0]))); });
    e.registerRoutine("Tan", 1, 1,
                      [](Args a) -> HostResult { return real(std::tan(argument(a[0]))); });
    e.registerRoutine("ArcTan", 1, 1,
                      [](Args a) -> HostResult { return real(std::atan(argument(a[0]))); });
    e.registerRoutine("Pi", 0, 0, [](Args) -> HostResult { return Value(M_PI); });
}

} // namespace

void registerMathRoutines(Engine& e) {
    registerRounding(e);
    registerFunctions(e);
    e.registerRoutine("Abs", 1, 1, [](Args a) -> HostResult {
        if (a[0].kind() == Kind::Int64) {
            int64_t v = a[0].rawInt64();
            // The lowest integer has no positive counterpart, and a plain -v on it is undefined in
            // C++; wrapSub64 here and wrapSub below take care of that case.
            return Value::int64(v < 0 ? wrapSub64(0, v) : v);
        }
        if (a[0].kind() == Kind::Integer) {
            int32_t v = a[0].rawInteger();
            return Value(v < 0 ? wrapSub(0, v) : v);
        }
        if (a[0].kind() == Kind::Currency) {
            int64_t v = a[0].rawInt64();
            // Works on the scaled integer, so the result stays a Currency with its exact decimals.
            return Value::currency(v < 0 ? wrapSub64(0, v) : v);
        }
        return Value(std::fabs(a[0].toDouble()));
    });
    e.registerRoutine("Sqr", 1, 1, [](Args a) -> HostResult {
        if (a[0].kind() == Kind::Int64)
            return Value::int64(wrapMul64(a[0].rawInt64(), a[0].rawInt64()));
        if (a[0].kind() == Kind::Integer)
            return Value(wrapMul(a[0].rawInteger(), a[0].rawInteger()));
        // Whatever is not an integer, Currency included, is squared as a double and comes back
        // real.
        double v = a[0].toDouble();
        return real(v * v);
    });
    e.registerRoutine("Min", 2, 2, [](Args a) -> HostResult {
        if (bothInteger(a)) return Value(std::min(a[0].rawInteger(), a[1].rawInteger()));
        // An Int64 with an Integer compares as Int64; an Int64 with a real fails the integral
        // tests and falls through to doubles. The result's kind follows the pair, not the winner:
        // Min(2, 2.5) is a real 2.
        if (anyInt64(a) && integral(a[0]) && integral(a[1]))
            return Value::int64(std::min(a[0].toInt64(), a[1].toInt64()));
        return Value(std::fmin(a[0].toDouble(), a[1].toDouble()));
    });
    e.registerRoutine("Max", 2, 2, [](Args a) -> HostResult {
        if (bothInteger(a)) return Value(std::max(a[0].rawInteger(), a[1].rawInteger()));
        if (anyInt64(a) && integral(a[0]) && integral(a[1]))
            return Value::int64(std::max(a[0].toInt64(), a[1].toInt64()));
        return Value(std::fmax(a[0].toDouble(), a[1].toDouble()));
    });
    e.registerRoutine("Random", 0, 1, [](Args a) -> HostResult {
        // Without an argument the result is a real number from 0 up to but not including 1.
        if (a.empty()) return Value(std::generate_canonical<double, 53>(generator()));
        int32_t range = a[0].toInteger();
        // The distribution needs its lower bound not above its upper one, so an empty or negative
        // range answers 0 before it is built. Random(6) gives 0 to 5.
        if (range <= 0) return Value(0);
        return Value(std::uniform_int_distribution<int32_t>(0, range - 1)(generator()));
    });
    e.registerRoutine("Randomize", 0, 0, [](Args) -> HostResult {
        // Seeds from the running clock, which ends the repeatable sequence for every later Random.
        generator().seed(static_cast<std::mt19937::result_type>(
            std::chrono::steady_clock::now().time_since_epoch().count()));
        return HostResult();
    });
}

} // namespace tv::script
