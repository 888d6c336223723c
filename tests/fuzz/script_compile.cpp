// Any byte sequence as script source: compiling gives a program or an error with a line,
// never a crash or hang. Every unit named in "uses" gets the same bytes as its source.
// Compiled units with a Main procedure are not run (loops may be long).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "options/script/engine.h"
#include "options/script/record_types.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tv::script::Engine engine;
    engine.registerRoutine(
        "Log", 1, 1, [](std::span<const tv::script::Value>) { return tv::script::HostResult(); });
    struct Rec {
        int value = 0;
    };
    engine.registerRecordType(
        tv::script::RecordBuilder<Rec>("RRec")
            .method(
                "Next", 0, 1,
                [](Rec&, std::span<const tv::script::Value>) { return tv::script::HostResult(); })
            .property(
                "Value",
                [](Rec& r) -> tv::script::HostResult { return tv::script::Value(r.value); },
                [](Rec&, const tv::script::Value&) { return tv::script::HostResult(); })
            .build());
    std::string_view source(reinterpret_cast<const char*>(data), size);
    engine.setUnitSourceHandler(
        [source](const std::string&) -> std::optional<std::string> { return std::string(source); });
    auto error = engine.compile(source);
    // Every compile error names its line.
    if (error && error->line < 1 && error->message != "Out of memory") __builtin_trap();
    return 0;
}
