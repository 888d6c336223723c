/*
 * Fills an engine with the routines scripts can call, group by group, then adds the few that need
 * no group of their own; ShowMessage captures hosts by reference, so the table must outlive the
 * registered routine.
 */
#include "options/script/rtl.h"
#include "platform/text_codec.h"

namespace tv::script {

void registerRuntimeLibrary(Engine& engine, const HostTable& hosts) {
    registerStringRoutines(engine);
    registerConversionRoutines(engine);
    registerOrdinalRoutines(engine);
    registerMathRoutines(engine);
    registerFileRoutines(engine);
    registerFormatRoutines(engine);
    registerDateRoutines(engine);
    // Assigned: an object that is not nil, a dynamic array that is not empty.
    engine.registerRoutine("Assigned", 1, 1, [](std::span<const Value> args) -> HostResult {
        const Value& v = args[0];
        switch (v.kind()) {
        case Kind::Empty:
            return Value(false);
        case Kind::Object:
            return Value(v.rawObject() != nullptr);
        case Kind::Array:
            return Value(!v.rawArray().empty());
        default:
            // Plain values count as assigned whatever they hold, so 0 and an empty string give
            // True.
            return Value(true);
        }
    });
    engine.registerRoutine("Abort", 0, 0, [](std::span<const Value>) -> HostResult {
        raiseFault(ExceptionClass::EAbort);
    });
    engine.registerRoutine("ShowMessage", 1, 1, [&hosts](std::span<const Value> args) {
        // Without a prompt handler the message is dropped and the script carries on.
        if (hosts.prompt) hosts.prompt(Cp1252ToUtf8(args[0].toString()));
        return HostResult();
    });
}

} // namespace tv::script
