// Interpreter speed: statements per second of tight integer loops (for and while), string
// appends, calls and deep recursion, and of a host record iterating events with the statement
// hook installed. Each program runs once per iteration; the times are those of one run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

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

// Seconds Python 3 takes for the same work (the program prints them), NaN without python3.
// The work runs as a function, so its variables are locals as the script's are.
double pythonSeconds(const std::string& body) {
    std::string indented;
    for (char c : "\n" + body)
        indented += c == '\n' ? std::string("\n ") : std::string(1, c);
    std::string command = "python3 -c \"import time\ndef work():" + indented +
                          "\nt=time.perf_counter()\nwork()\nprint(time.perf_counter()-t)\" "
                          "2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return NAN;
    double seconds = NAN;
    if (std::fscanf(pipe, "%lf", &seconds) != 1) seconds = NAN;
    pclose(pipe);
    return seconds;
}

// Runs Main once per iteration and reports the mean time of a run against Python 3's time for
// the same loop ("vs_python": below 1 is faster than Python).
void runAgainstPython(benchmark::State& state, const char* source, const std::string& python) {
    tv::script::Engine engine;
    compileOrSkip(state, engine, source);
    double total = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (auto error = engine.run("Main")) state.SkipWithError(error->message.c_str());
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    double ours = total / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    double theirs = pythonSeconds(python);
    state.counters["python_s"] = theirs;
    state.counters["vs_python"] = ours / theirs;
}

// 10,000,000 integer additions in a for loop (goal: under 0.5 s, no slower than Python 3).
void BM_ScriptForAdditions(benchmark::State& state) {
    runAgainstPython(state,
                     "unit B; interface procedure Main; implementation\n"
                     "procedure Main;\nvar i, s: Integer;\n"
                     "begin\n  for i := 1 to 10000000 do s := s + i\nend;\nend.",
                     "s=0\nfor i in range(1,10000001): s=s+i");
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
    runAgainstPython(state,
                     "unit B; interface procedure Main; implementation\n"
                     "procedure Main;\nvar i: Integer; s: string;\n"
                     "begin\n  s := '';\n  for i := 1 to 1000000 do s := s + 'x';\n"
                     "  if Length(s) <> 1000000 then raise Exception.Create('lost appends')\n"
                     "end;\nend.",
                     "s=''\nfor i in range(1000000): s=s+'x'");
}
BENCHMARK(BM_ScriptStringAppend)->Unit(benchmark::kMillisecond);

// Quicksort of 100,000 integers from a fixed linear congruential sequence, in place.
void BM_ScriptQuicksort(benchmark::State& state) {
    runAgainstPython(
        state,
        "unit B; interface procedure Main; implementation\n"
        "type TInts = array of Integer;\n"
        "procedure Sort(var a: TInts; lo, hi: Integer);\n"
        "var i, j, p, t: Integer;\n"
        "begin\n  i := lo; j := hi; p := a[(lo + hi) div 2];\n"
        "  repeat\n    while a[i] < p do i := i + 1;\n    while a[j] > p do j := j - 1;\n"
        "    if i <= j then begin t := a[i]; a[i] := a[j]; a[j] := t; i := i + 1; j := j - 1 end\n"
        "  until i > j;\n  if lo < j then Sort(a, lo, j);\n  if i < hi then Sort(a, i, hi)\n"
        "end;\n"
        "procedure Main;\nvar a: TInts; i, x: Integer;\n"
        "begin\n  SetLength(a, 100000); x := 1;\n"
        "  for i := 0 to 99999 do begin x := (x * 7919 + 12345) mod 100003; a[i] := x end;\n"
        "  Sort(a, 0, 99999);\n"
        "  for i := 1 to 99999 do if a[i - 1] > a[i] then raise Exception.Create('unsorted')\n"
        "end;\nend.",
        "def sort(a,lo,hi):\n"
        " i=lo;j=hi;p=a[(lo+hi)//2]\n"
        " while True:\n"
        "  while a[i]<p: i=i+1\n"
        "  while a[j]>p: j=j-1\n"
        "  if i<=j:\n   a[i],a[j]=a[j],a[i];i=i+1;j=j-1\n"
        "  if i>j: break\n"
        " if lo<j: sort(a,lo,j)\n"
        " if i<hi: sort(a,i,hi)\n"
        "a=[0]*100000\nx=1\n"
        "for i in range(100000):\n x=(x*7919+12345)%100003\n a[i]=x\n"
        "sort(a,0,99999)");
}
BENCHMARK(BM_ScriptQuicksort)->Unit(benchmark::kMillisecond);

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
