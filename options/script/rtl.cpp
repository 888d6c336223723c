#include "options/script/rtl.h"

namespace tv::script {

void registerRuntimeLibrary(Engine& engine, const HostTable& hosts) {
    registerStringRoutines(engine);
    registerMathRoutines(engine);
    registerFileRoutines(engine);
    registerFormatRoutines(engine);
    registerDateRoutines(engine);
    engine.registerRoutine("ShowMessage", 1, 1, [&hosts](std::span<const Value> args) {
        if (hosts.prompt) hosts.prompt(args[0].toString());
        return HostResult();
    });
}

} // namespace tv::script
