// Interpreter speed: statements per second of tight integer loops (for and while), string
// appends, calls and deep recursion, and of a host record iterating events with the statement
// hook installed. Each program runs once per iteration; the times are those of one run.
#include <benchmark/benchmark.h>

#include "options/script/engine.h"
#include "options/script/statement_hook.h"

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

// Runs Main of the unit once per iteration.
void runMain(benchmark::State& state, const char* source) {
    tv::script::Engine engine;
    compileOrSkip(state, engine, source);
    for (auto _ : state)
        if (auto error = engine.run("Main")) state.SkipWithError(error->message.c_str());
}

// 10,000,000 integer additions in a for loop (goal: under 0.5 s).
void BM_ScriptForAdditions(benchmark::State& state) {
    runMain(state, "unit B; interface procedure Main; implementation\n"
                   "procedure Main;\nvar i, s: Integer;\n"
                   "begin\n  for i := 1 to 10000000 do s := s + i\nend;\nend.");
}
BENCHMARK(BM_ScriptForAdditions)->Unit(benchmark::kMillisecond);

// The same additions in a while loop that counts itself (goal: under 1 s).
void BM_ScriptWhileAdditions(benchmark::State& state) {
    runMain(state, "unit B; interface procedure Main; implementation\n"
                   "procedure Main;\nvar i, s: Integer;\n"
                   "begin\n  i := 0;\n"
                   "  while i < 10000000 do begin s := s + i; i := i + 1 end\nend;\nend.");
}
BENCHMARK(BM_ScriptWhileAdditions)->Unit(benchmark::kMillisecond);

// 1,000,000 one-character appends to a string (goal: under 0.5 s; linear, not quadratic).
void BM_ScriptStringAppend(benchmark::State& state) {
    runMain(state, "unit B; interface procedure Main; implementation\n"
                   "procedure Main;\nvar i: Integer; s: string;\n"
                   "begin\n  s := '';\n  for i := 1 to 1000000 do s := s + 'x';\n"
                   "  if Length(s) <> 1000000 then raise Exception.Create('lost appends')\n"
                   "end;\nend.");
}
BENCHMARK(BM_ScriptStringAppend)->Unit(benchmark::kMillisecond);

// 10,000 nested calls, down and back up.
void BM_ScriptDeepRecursion(benchmark::State& state) {
    runMain(state, "unit B; interface procedure Main; implementation\n"
                   "function Depth(n: Integer): Integer;\n"
                   "begin if n = 0 then Result := 0 else Result := Depth(n - 1) + 1 end;\n"
                   "procedure Main;\nbegin\n"
                   "  if Depth(10000) <> 10000 then raise Exception.Create('wrong depth')\n"
                   "end;\nend.");
}
BENCHMARK(BM_ScriptDeepRecursion)->Unit(benchmark::kMillisecond);

void BM_ScriptCalls(benchmark::State& state) {
    runMain(state, "unit B; interface procedure Main; implementation\n"
                   "function Fib(n: Integer): Integer;\n"
                   "begin if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2) end;\n"
                   "procedure Main;\nvar r: Integer;\nbegin r := Fib(25) end;\nend.");
}
BENCHMARK(BM_ScriptCalls)->Unit(benchmark::kMillisecond);

// An event iterator over 1,000,000 events: GetNextEvent, one property read and one write per
// event, with the hook that processes pending events every 10 ms called after each statement.
struct Iterator {
    int index = 0;
    int count = 0;
    int velocity = 0;
};

void BM_ScriptRecordIteration(benchmark::State& state) {
    using namespace tv::script;
    Engine engine;
    engine.registerRecordType(RecordBuilder<Iterator>("RMidiData")
                                  .onCreate([](Iterator& it) { it.count = 1000000; })
                                  .method("GetNextEvent", 0, 0,
                                          [](Iterator& it, std::span<const Value>) -> HostResult {
                                              return Value(++it.index < it.count);
                                          })
                                  .property(
                                      "Velocity",
                                      [](Iterator& it) -> HostResult { return Value(it.velocity); },
                                      [](Iterator& it, const Value& v) -> HostResult {
                                          it.velocity = v.toInteger();
                                          return HostResult();
                                      })
                                  .build());
    int processed = 0;
    StatementHook hook([&] { ++processed; });
    hook.install(engine);
    compileOrSkip(state, engine,
                  "unit B; interface procedure Main; implementation\n"
                  "procedure Main;\nvar md: RMidiData; v: Integer;\n"
                  "begin\n  repeat\n    v := md.Velocity;\n    md.Velocity := v + 1;\n"
                  "  until not md.GetNextEvent;\nend;\nend.");
    for (auto _ : state)
        if (auto error = engine.run("Main")) state.SkipWithError(error->message.c_str());
    state.counters["events/s"] =
        benchmark::Counter(1000000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
    benchmark::DoNotOptimize(processed);
}
BENCHMARK(BM_ScriptRecordIteration)->Unit(benchmark::kMillisecond);

} // namespace
