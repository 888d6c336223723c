/*
 * Evaluates the script's unary and binary operators on variant values. applyBinary picks a handler
 * by operator; the handler then picks a domain from the operands' kinds, trying special ones such
 * as objects, sets, strings and Currency before plain integers, with floating point last. That
 * order matters, because a later step would convert or reject operands that an earlier one
 * understands. The fold functions use the same path except for arithmetic on two integer
 * constants, which they do in 64 bits. No state is kept between calls, and errors leave as
 * exceptions.
 */
#include "options/script/operators.h"

#include <cmath>

#include "options/script/currency.h"
#include "options/script/declared_types.h"

namespace tv::script {

namespace {

// Marked noreturn so that switch branches, and the unset "same" in compare, may end here without a
// value.
[[noreturn]] void typeMismatch() {
    throw ScriptFault("Type mismatch", ExceptionClass::EVariantError);
}

// Empty counts as an integer, so an unassigned operand joins integer arithmetic instead of turning
// the result real.
bool integerLike(Kind k) {
    return k == Kind::Integer || k == Kind::Int64 || k == Kind::Boolean || k == Kind::Empty;
}
bool scalar(Kind k) {
    return k != Kind::Array && k != Kind::Object && k != Kind::Set;
}
// A set, or an array constructor ([1, 2]) taken as one.
bool setLike(const Value& v) {
    return v.kind() == Kind::Set || (v.kind() == Kind::Array && !v.isReference());
}
bool setOperands(const Value& a, const Value& b) {
    return setLike(a) && setLike(b);
}
bool isNil(const Value& v) {
    return v.kind() == Kind::Object && !v.rawObject();
}

// At least one side must be a String: two Empty values are no pair and stay on the integer path,
// and a String with a number is treated as numeric.
bool stringPair(const Value& a, const Value& b) {
    return (a.kind() == Kind::String && (b.kind() == Kind::String || b.isEmpty())) ||
           (b.kind() == Kind::String && a.isEmpty());
}

// A real result: an infinite or undefined result of finite operands is Delphi's overflow or
// invalid operation.
double checkedReal(double r, double x, double y) {
    // NaN or infinity already present in an operand passes through quietly. Infinity minus
    // infinity still raises EInvalidOp, since neither operand was NaN.
    if (std::isfinite(r)) return r;
    if (std::isnan(r)) {
        if (!std::isnan(x) && !std::isnan(y)) raiseFault(ExceptionClass::EInvalidOp);
    } else if (std::isfinite(x) && std::isfinite(y)) {
        raiseFault(ExceptionClass::EOverflow);
    }
    return r;
}

int64_t divide64(BinaryOp op, int64_t x, int64_t y) {
    if (y == 0) raiseFault(ExceptionClass::EDivByZero);
    if (y == -1) { // the lowest value's quotient does not fit; the CPU faults on it
        // Raised for mod as well as div, before either result is computed.
        if (x == INT64_MIN) raiseFault(ExceptionClass::EIntOverflow);
        return op == BinaryOp::Div ? -x : 0;
    }
    return op == BinaryOp::Div ? x / y : x % y;
}

// Three-way comparison; sets unordered for NaN operands.
int compareValues(const Value& a, const Value& b, bool& unordered) {
    unordered = false;
    Kind ka = a.kind(), kb = b.kind();
    if (!scalar(ka) || !scalar(kb)) typeMismatch();
    if (stringPair(a, b)) {
        // compare promises only a sign, so the result is reduced to -1, 0 or 1.
        int c = a.toString().compare(b.toString());
        return (c > 0) - (c < 0);
    }
    if (ka == Kind::Boolean && kb == Kind::Boolean)
        return int(a.rawBoolean()) - int(b.rawBoolean());
    // Integers are compared as integers because a double has 53 bits of precision:
    // 9007199254740993 and 9007199254740992 would come out equal.
    if (integerLike(ka) && integerLike(kb)) {
        int64_t x = a.toInt64(), y = b.toInt64();
        return (x > y) - (x < y);
    }
    if (ka == Kind::Currency || kb == Kind::Currency) return compareCurrency(a, b);
    double x = a.toDouble(), y = b.toDouble();
    // Only NaN differs from itself. The 0 returned here is no verdict of equality, so the caller
    // must look at unordered first.
    if (x != x || y != y) {
        unordered = true;
        return 0;
    }
    return (x > y) - (x < y);
}

// Le and Ge test for subset and superset: [1] <= [1, 2] holds because nothing of the left set
// remains outside the right. Sets have no strict order, so Lt and Gt are type mismatches.
Value compareSets(BinaryOp op, const Value& a, const Value& b) {
    SetBits x = setOf(a), y = setOf(b);
    switch (op) {
    case BinaryOp::Eq:
        return x == y;
    case BinaryOp::Ne:
        return x != y;
    case BinaryOp::Le:
        return (x & ~y).none();
    case BinaryOp::Ge:
        return (y & ~x).none();
    default:
        typeMismatch();
    }
}

Value compare(BinaryOp op, const Value& a, const Value& b) {
    // Objects come first because compareValues rejects them. They compare by identity, not by
    // content.
    if (a.kind() == Kind::Object || b.kind() == Kind::Object) {
        if (op != BinaryOp::Eq && op != BinaryOp::Ne) typeMismatch();
        bool same;
        if (a.kind() == Kind::Array && isNil(b))
            same = a.rawArray().empty(); // a dynamic array is nil when empty
        else if (b.kind() == Kind::Array && isNil(a))
            same = b.rawArray().empty();
        else if (a.kind() != b.kind())
            typeMismatch();
        else
            same = a.rawObject() == b.rawObject();
        return op == BinaryOp::Eq ? same : !same;
    }
    if (setOperands(a, b)) return compareSets(op, a, b);
    bool unordered = false;
    int c = compareValues(a, b, unordered);
    // With a NaN operand only "<>" is true; even NaN = NaN is false.
    if (unordered) return op == BinaryOp::Ne;
    switch (op) {
    case BinaryOp::Eq:
        return c == 0;
    case BinaryOp::Ne:
        return c != 0;
    case BinaryOp::Lt:
        return c < 0;
    case BinaryOp::Le:
        return c <= 0;
    case BinaryOp::Gt:
        return c > 0;
    default:
        return c >= 0;
    }
}

// Union, difference and intersection: [1, 2, 3] - [2] gives [1, 3], and [1, 2] * [2, 3] gives [2].
Value setArithmetic(BinaryOp op, const Value& a, const Value& b) {
    SetBits x = setOf(a), y = setOf(b);
    switch (op) {
    case BinaryOp::Add:
        return Value::set(x | y);
    case BinaryOp::Sub:
        return Value::set(x & ~y);
    case BinaryOp::Mul:
        return Value::set(x & y);
    default:
        typeMismatch();
    }
}

Value arithmetic(BinaryOp op, const Value& a, const Value& b) {
    // "/" has no meaning on sets, so two sets skip this step and fail the scalar test below.
    if (op != BinaryOp::Divide && setOperands(a, b)) return setArithmetic(op, a, b);
    if (!scalar(a.kind()) || !scalar(b.kind())) typeMismatch();
    // Only "+" joins strings: '1' + '2' is '12', while '1' - '2' goes on to the numeric steps.
    if (op == BinaryOp::Add && stringPair(a, b)) return Value(a.toString() + b.toString());
    // An empty result means the operation is not handled as Currency and goes on below.
    if (auto c = currencyArithmetic(op, a, b)) return *c;
    if (op == BinaryOp::Divide) {
        double x = a.toDouble(), y = b.toDouble();
        // Tested before dividing, since checkedReal would report the infinity of 5 / 0 as
        // EOverflow instead of EZeroDivide. 0 / 0 is EInvalidOp.
        if (y == 0.0)
            raiseFault(x == 0.0 || std::isnan(x) ? ExceptionClass::EInvalidOp
                                                 : ExceptionClass::EZeroDivide);
        return checkedReal(x / y, x, y);
    }
    if (integerLike(a.kind()) && integerLike(b.kind())) {
        // One Int64 operand widens the operation. Otherwise it stays in 32 bits, where 2147483647
        // + 1 wraps to -2147483648.
        if (a.kind() == Kind::Int64 || b.kind() == Kind::Int64) {
            int64_t x = a.toInt64(), y = b.toInt64();
            switch (op) {
            case BinaryOp::Add:
                return Value::int64(wrapAdd64(x, y));
            case BinaryOp::Sub:
                return Value::int64(wrapSub64(x, y));
            default:
                return Value::int64(wrapMul64(x, y));
            }
        }
        int32_t x = a.toInteger(), y = b.toInteger();
        switch (op) {
        case BinaryOp::Add:
            return wrapAdd(x, y);
        case BinaryOp::Sub:
            return wrapSub(x, y);
        default:
            return wrapMul(x, y);
        }
    }
    double x = a.toDouble(), y = b.toDouble();
    switch (op) {
    case BinaryOp::Add:
        return checkedReal(x + y, x, y);
    case BinaryOp::Sub:
        return checkedReal(x - y, x, y);
    default:
        return checkedReal(x * y, x, y);
    }
}

Value division(BinaryOp op, const Value& a, const Value& b) {
    if (!scalar(a.kind()) || !scalar(b.kind())) typeMismatch();
    if (a.kind() == Kind::Int64 || b.kind() == Kind::Int64)
        return Value::int64(divide64(op, a.toInt64(), b.toInt64()));
    int32_t x = a.toInteger(), y = b.toInteger();
    // divide64 guards only the 64-bit limit. Here the quotient 2147483648 would pass it and then
    // be cut to -2147483648 by the cast.
    if (y == -1 && x == INT32_MIN) raiseFault(ExceptionClass::EIntOverflow);
    return static_cast<int32_t>(divide64(op, x, y));
}

Value logical(BinaryOp op, const Value& a, const Value& b) {
    // Both sides must be Boolean for the logical form; a Boolean with an integer is combined
    // bitwise below.
    if (a.kind() == Kind::Boolean && b.kind() == Kind::Boolean) {
        bool x = a.rawBoolean(), y = b.rawBoolean();
        switch (op) {
        case BinaryOp::And:
            return x && y;
        case BinaryOp::Or:
            return x || y;
        default:
            return x != y;
        }
    }
    if (!scalar(a.kind()) || !scalar(b.kind())) typeMismatch();
    if (a.kind() == Kind::Int64 || b.kind() == Kind::Int64) {
        int64_t x = a.toInt64(), y = b.toInt64();
        return Value::int64(op == BinaryOp::And ? x & y : op == BinaryOp::Or ? x | y : x ^ y);
    }
    int32_t x = a.toInteger(), y = b.toInteger();
    switch (op) {
    case BinaryOp::And:
        return x & y;
    case BinaryOp::Or:
        return x | y;
    default:
        return x ^ y;
    }
}

Value shift(BinaryOp op, const Value& a, const Value& b) {
    if (!scalar(a.kind()) || !scalar(b.kind())) typeMismatch();
    // The left operand alone sets the width: an Integer shifted by an Int64 count remains 32 bits
    // wide.
    if (a.kind() == Kind::Int64) {
        uint64_t x = static_cast<uint64_t>(a.rawInt64());
        // Masking keeps the count below the width, as C++ requires: a shift by 65 acts as a shift
        // by 1.
        uint64_t n = static_cast<uint64_t>(b.toInt64()) & 63u;
        return Value::int64(static_cast<int64_t>(op == BinaryOp::Shl ? x << n : x >> n));
    }
    uint32_t x = static_cast<uint32_t>(a.toInteger());
    uint32_t n = static_cast<uint32_t>(b.toInteger()) & 31u; // the CPU's shift count
    // The shift works on the unsigned value, so shr fills with zeros: -1 shr 1 is 2147483647.
    return static_cast<int32_t>(op == BinaryOp::Shl ? x << n : x >> n);
}

Value membership(const Value& a, const Value& b) {
    if (!setLike(b)) typeMismatch();
    int64_t n = ordinalOf(a);
    // A value no set can hold is simply not a member, so 300 in [1, 2] is False rather than a
    // fault. The test also keeps the index within the set's bits.
    if (n < 0 || n > 255) return false;
    return setOf(b).test(static_cast<size_t>(n));
}

// Narrower than integerLike: Boolean and Empty constants are folded by the run-time rules.
bool plainInteger(const Value& v) {
    return v.kind() == Kind::Integer || v.kind() == Kind::Int64;
}

} // namespace

Value applyBinary(BinaryOp op, const Value& a, const Value& b) {
    switch (op) {
    case BinaryOp::Add:
    case BinaryOp::Sub:
    case BinaryOp::Mul:
    case BinaryOp::Divide:
        return arithmetic(op, a, b);
    case BinaryOp::Div:
    case BinaryOp::Mod:
        return division(op, a, b);
    case BinaryOp::And:
    case BinaryOp::Or:
    case BinaryOp::Xor:
        return logical(op, a, b);
    case BinaryOp::Shl:
    case BinaryOp::Shr:
        return shift(op, a, b);
    case BinaryOp::In:
        return membership(a, b);
    default:
        return compare(op, a, b);
    }
}

Value applyUnary(UnaryOp op, const Value& a) {
    if (!scalar(a.kind())) typeMismatch();
    switch (op) {
    case UnaryOp::Negate:
        if (a.kind() == Kind::Int64) return Value::int64(wrapSub64(0, a.rawInt64()));
        // Currency is negated through its raw integer, which keeps it exact.
        if (a.kind() == Kind::Currency) return Value::currency(wrapSub64(0, a.rawInt64()));
        if (integerLike(a.kind())) return wrapSub(0, a.toInteger());
        return -a.toDouble();
    case UnaryOp::Plus:
        // Plus turns a String into a real number and Empty into the Integer 0; other scalars come
        // back unchanged.
        if (a.kind() == Kind::String) return a.toDouble();
        return a.isEmpty() ? Value(0) : a;
    default:
        // "not" flips a Boolean but inverts the bits of other values: not 5 is -6.
        if (a.kind() == Kind::Boolean) return !a.rawBoolean();
        if (a.kind() == Kind::Int64) return Value::int64(~a.rawInt64());
        return static_cast<int32_t>(~static_cast<uint32_t>(a.toInteger()));
    }
}

Value foldBinary(BinaryOp op, const Value& a, const Value& b) {
    if (plainInteger(a) && plainInteger(b)) {
        int64_t x = a.toInt64(), y = b.toInt64();
        switch (op) {
        case BinaryOp::Add:
            return Value::integer(wrapAdd64(x, y));
        case BinaryOp::Sub:
            return Value::integer(wrapSub64(x, y));
        case BinaryOp::Mul:
            return Value::integer(wrapMul64(x, y));
        case BinaryOp::Div:
        case BinaryOp::Mod:
            // Working in 64 bits, -2147483648 div -1 folds to 2147483648, where division would
            // raise EIntOverflow for two Integers.
            return Value::integer(divide64(op, x, y));
        // Shifts, bitwise operators, "/" and comparisons keep their run-time result: 1 shl 31
        // folds to -2147483648.
        default:
            break;
        }
    }
    return applyBinary(op, a, b);
}

Value foldUnary(UnaryOp op, const Value& a) {
    // Negating the Integer -2147483648 gives 2147483648 here; applyUnary would wrap it back to
    // itself.
    if (op == UnaryOp::Negate && plainInteger(a)) return Value::integer(wrapSub64(0, a.toInt64()));
    return applyUnary(op, a);
}

} // namespace tv::script
