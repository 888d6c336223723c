#include "options/script/operators.h"

namespace tv::script {

namespace {

[[noreturn]] void typeMismatch() {
    throw ScriptFault("Type mismatch");
}
[[noreturn]] void divisionByZero() {
    throw ScriptFault("Division by zero");
}

bool integerLike(Kind k) {
    return k == Kind::Integer || k == Kind::Boolean || k == Kind::Empty;
}
bool scalar(Kind k) {
    return k != Kind::Array && k != Kind::Object;
}

bool stringPair(const Value& a, const Value& b) {
    return (a.kind() == Kind::String && (b.kind() == Kind::String || b.isEmpty())) ||
           (b.kind() == Kind::String && a.isEmpty());
}

// Three-way comparison; sets unordered for NaN operands.
int compareValues(const Value& a, const Value& b, bool& unordered) {
    unordered = false;
    Kind ka = a.kind(), kb = b.kind();
    if (ka == Kind::Object || kb == Kind::Object || ka == Kind::Array || kb == Kind::Array)
        typeMismatch();
    if (stringPair(a, b)) {
        int c = a.toString().compare(b.toString());
        return (c > 0) - (c < 0);
    }
    if (ka == Kind::Boolean && kb == Kind::Boolean)
        return int(a.rawBoolean()) - int(b.rawBoolean());
    if (integerLike(ka) && integerLike(kb)) {
        int32_t x = a.toInteger(), y = b.toInteger();
        return (x > y) - (x < y);
    }
    double x = a.toDouble(), y = b.toDouble();
    if (x != x || y != y) {
        unordered = true;
        return 0;
    }
    return (x > y) - (x < y);
}

Value compare(BinaryOp op, const Value& a, const Value& b) {
    if (a.kind() == Kind::Object || b.kind() == Kind::Object) {
        if (a.kind() != b.kind() || (op != BinaryOp::Eq && op != BinaryOp::Ne)) typeMismatch();
        bool same = a.rawObject() == b.rawObject();
        return op == BinaryOp::Eq ? same : !same;
    }
    bool unordered = false;
    int c = compareValues(a, b, unordered);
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

Value arithmetic(BinaryOp op, const Value& a, const Value& b) {
    if (!scalar(a.kind()) || !scalar(b.kind())) typeMismatch();
    if (op == BinaryOp::Add && stringPair(a, b)) return Value(a.toString() + b.toString());
    if (op == BinaryOp::Divide) {
        double y = b.toDouble();
        if (y == 0.0) divisionByZero();
        return a.toDouble() / y;
    }
    if (integerLike(a.kind()) && integerLike(b.kind())) {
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
        return x + y;
    case BinaryOp::Sub:
        return x - y;
    default:
        return x * y;
    }
}

Value logical(BinaryOp op, const Value& a, const Value& b) {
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

} // namespace

Value applyBinary(BinaryOp op, const Value& a, const Value& b) {
    switch (op) {
    case BinaryOp::Add:
    case BinaryOp::Sub:
    case BinaryOp::Mul:
    case BinaryOp::Divide:
        return arithmetic(op, a, b);
    case BinaryOp::Div:
    case BinaryOp::Mod: {
        if (!scalar(a.kind()) || !scalar(b.kind())) typeMismatch();
        int32_t x = a.toInteger(), y = b.toInteger();
        if (y == 0) divisionByZero();
        return op == BinaryOp::Div ? wrapDiv(x, y) : wrapMod(x, y);
    }
    case BinaryOp::And:
    case BinaryOp::Or:
    case BinaryOp::Xor:
        return logical(op, a, b);
    case BinaryOp::Shl:
    case BinaryOp::Shr: {
        if (!scalar(a.kind()) || !scalar(b.kind())) typeMismatch();
        uint32_t x = static_cast<uint32_t>(a.toInteger());
        uint32_t n = static_cast<uint32_t>(b.toInteger()) & 31u; // the CPU's shift count
        return static_cast<int32_t>(op == BinaryOp::Shl ? x << n : x >> n);
    }
    default:
        return compare(op, a, b);
    }
}

Value applyUnary(UnaryOp op, const Value& a) {
    if (!scalar(a.kind())) typeMismatch();
    switch (op) {
    case UnaryOp::Negate:
        if (integerLike(a.kind())) return wrapSub(0, a.toInteger());
        return -a.toDouble();
    case UnaryOp::Plus:
        if (a.kind() == Kind::String) return a.toDouble();
        return a.isEmpty() ? Value(0) : a;
    default:
        if (a.kind() == Kind::Boolean) return !a.rawBoolean();
        return static_cast<int32_t>(~static_cast<uint32_t>(a.toInteger()));
    }
}

} // namespace tv::script
