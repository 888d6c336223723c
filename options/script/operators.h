// Operators of the script language on variant values, with Delphi's rules: 32-bit Integer
// arithmetic wraps, "/" is always real, "and"/"or"/"xor"/"not" are logical on Booleans and
// bitwise on integers. Faults (division by zero, type mismatch) raise ScriptFault.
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
    Ge
};
enum class UnaryOp { Negate, Plus, Not };

Value applyBinary(BinaryOp op, const Value& a, const Value& b);
Value applyUnary(UnaryOp op, const Value& a);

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
// Integer "div" and "mod" (truncating); the divisor is not 0.
inline int32_t wrapDiv(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(a) / b));
}
inline int32_t wrapMod(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<int64_t>(a) % b);
}

} // namespace tv::script
