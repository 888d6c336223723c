// Interpreter speed: statements per second of a tight integer loop, and of calls.
#include <benchmark/benchmark.h>

#include "options/script/engine.h"

namespace {

void compileOrSkip(benchmark::State& state, tv::script::Engine& engine, const char* source) {
    if (auto error = engine.compile(source)) state.SkipWithError(error->message.c_str());
}

// for i := 1 to 10000000 do s := s + i mod 7  (one statement per pass)
void BM_ScriptIntegerLoop(benchmark::State& state) {
    tv::script::Engine engine;
    compileOrSkip(state, engine,
                  "unit B; interface procedure Main; implementation\n"
                  "procedure Main;\nvar i, s: Integer;\n"
                  "begin\n  for i := 1 to 10000000 do s := s + i mod 7\nend;\nend.");
    for (auto _ : state)
        if (auto error = engine.run("Main")) state.SkipWithError(error->message.c_str());
    state.counters["statements/s"] =
        benchmark::Counter(10000000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScriptIntegerLoop)->Unit(benchmark::kMillisecond);

void BM_ScriptCalls(benchmark::State& state) {
    tv::script::Engine engine;
    compileOrSkip(state, engine,
                  "unit B; interface procedure Main; implementation\n"
                  "function Fib(n: Integer): Integer;\n"
                  "begin if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2) end;\n"
                  "procedure Main;\nvar r: Integer;\nbegin r := Fib(25) end;\nend.");
    for (auto _ : state)
        if (auto error = engine.run("Main")) state.SkipWithError(error->message.c_str());
}
BENCHMARK(BM_ScriptCalls)->Unit(benchmark::kMillisecond);

} // namespace
