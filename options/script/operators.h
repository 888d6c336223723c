// Operators of the script language on variant values, with Delphi's rules: 32-bit Integer and
// 64-bit Int64 arithmetic wraps, "/" is always real, "and"/"or"/"xor"/"not" are logical on
// Booleans and bitwise on integers, "+", "-", "*", comparisons and "in" work on sets. Faults
// (division by zero, overflow, type mismatch) raise ScriptFault of Delphi's exception class.
#pragma once

#include "options/script/value.h"

namespace tv::script {

enum class BinaryOp {
    Add,
    Sub,
    Mul,
    Divide,
    Div,
    Mod,
    And,
    Or,
    Xor,
    Shl,
    Shr,
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
    In
};
enum class UnaryOp { Negate, Plus, Not };

Value applyBinary(BinaryOp op, const Value& a, const Value& b);
Value applyUnary(UnaryOp op, const Value& a);
// The same on constants, as the compiler folds them: integer arithmetic in 64 bits, so
// 2147483647 + 1 is the Int64 2147483648.
Value foldBinary(BinaryOp op, const Value& a, const Value& b);
Value foldUnary(UnaryOp op, const Value& a);

// Wrapping 32-bit integer arithmetic, free of undefined behaviour.
inline int32_t wrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t wrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(a) * b));
}
inline int64_t wrapAdd64(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}
inline int64_t wrapSub64(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
}
inline int64_t wrapMul64(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
}
// Integer "div" and "mod" (truncating) whose result fits: the divisor is neither 0 nor -1
// with the lowest dividend.
inline bool plainDivision(int32_t a, int32_t b) {
    return b != 0 && !(b == -1 && a == INT32_MIN);
}

} // namespace tv::script
