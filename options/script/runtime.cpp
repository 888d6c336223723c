/*
 * Answers property reads on exception objects and forwards statement events to the host.
 */
#include "options/script/runtime.h"

namespace tv::script {

std::optional<Value> ExceptionObject::property(std::string_view name) const {
    if (sameText(name, "Message")) return Value(message_);
    if (sameText(name, "ClassName")) return Value(className());
    return std::nullopt;
}

// Dereferences both onStatement and unit, so neither may be null here.
void notifyStatement(Context& ctx, int line) {
    callHost([&] { (*ctx.onStatement)(*ctx.unit, line); });
}

} // namespace tv::script
