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
    engine.registerRoutine("ShowMessage", 1, 1, [&hosts](std::span<const Value> args) {
        if (hosts.prompt) hosts.prompt(Cp1252ToUtf8(args[0].toString()));
        return HostResult();
    });
}

} // namespace tv::script
