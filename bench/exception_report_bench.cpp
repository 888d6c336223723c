// The exception dialog's costs: a throw and catch at a 30-frame depth, which keeps the throw
// site's addresses (target: at most 20 us more than without), and building the report of a
// 64-frame trace with its names looked up (target <= 20 ms).
#include "options/support/error_report.h"
#include "platform/crash/throw_trace.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

[[gnu::noinline]] int Deep(int depth) {
    if (depth == 0) throw std::runtime_error("script error");
    return Deep(depth - 1) + 1;
}

void BM_ThrowAtDepth30(benchmark::State& state) {
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(Deep(30));
        } catch (const std::exception& e) {
            benchmark::DoNotOptimize(e.what());
        }
    }
}
BENCHMARK(BM_ThrowAtDepth30)->Unit(benchmark::kMicrosecond);

[[gnu::noinline]] std::vector<uintptr_t> TraceAt(int depth) {
    if (depth == 0) {
        try {
            throw std::runtime_error("x");
        } catch (...) {
            return tv::LastThrowTrace();
        }
    }
    return TraceAt(depth - 1);
}

void BM_ReportOf64Frames(benchmark::State& state) {
    std::vector<uintptr_t> trace = TraceAt(70);
    trace.resize(std::min<size_t>(trace.size(), 64));
    tv::ReportFacts facts;
    facts.Machine = tv::ReadMachineFacts();
    for (auto _ : state) {
        facts.Stack = tv::ResolveTrace(trace);
        benchmark::DoNotOptimize(tv::BuildReportLines(facts));
    }
    state.counters["frames"] = double(trace.size());
}
BENCHMARK(BM_ReportOf64Frames)->Unit(benchmark::kMillisecond);

} // namespace
