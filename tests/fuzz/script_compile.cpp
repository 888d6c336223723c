// Any byte sequence as script source: compiling gives a program or an error with a line,
// never a crash or hang. Compiled units with a Main procedure are not run (loops may be long).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "options/script/engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tv::script::Engine engine;
    engine.registerRoutine(
        "Log", 1, 1, [](std::span<const tv::script::Value>) { return tv::script::HostResult(); });
    auto error = engine.compile(std::string_view(reinterpret_cast<const char*>(data), size));
    // Every compile error names its line.
    if (error && error->line < 1 && error->message != "Out of memory") __builtin_trap();
    return 0;
}
