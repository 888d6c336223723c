#include "options/script/runtime.h"

namespace tv::script {

Value zeroOf(ValueType type) {
    static const Value kEmptyString{std::string()};
    switch (type) {
    case ValueType::Integer:
        return 0;
    case ValueType::Double:
        return 0.0;
    case ValueType::Boolean:
        return false;
    case ValueType::String:
        return kEmptyString;
    default:
        return {};
    }
}

Value convertSlow(ValueType type, const Value& value) {
    switch (type) {
    case ValueType::Integer:
        return value.toInteger();
    case ValueType::Double:
        return value.toDouble();
    case ValueType::Boolean:
        return value.toBoolean();
    case ValueType::String:
        return value.toString();
    default:
        return value;
    }
}

std::optional<Value> ExceptionObject::property(std::string_view name) const {
    if (sameText(name, "Message")) return Value(message_);
    if (sameText(name, "ClassName")) return Value(className());
    return std::nullopt;
}

void notifyStatement(Context& ctx, int line) {
    callHost([&] { (*ctx.onStatement)(*ctx.unit, line); });
}

} // namespace tv::script
