// The shipped "Pontaro shortcuts.txt": the file read and every command's shortcut text looked
// up, as the practice window does at creation and after its shortcut dialog (the budget is
// 1 ms); and "Copy 'To' to 'From'" on a range, the rules behind a range key.
#include "platform/ini_file.h"
#include "player/practice_range.h"
#include "player/practice_shortcuts.h"

#include <benchmark/benchmark.h>

namespace {

using namespace tv;

void BM_LoadShippedShortcuts(benchmark::State& state) {
    const std::string path = TONVALE_SOURCE_DIR "/app/shipped/Pontaro shortcuts.txt";
    for (auto _ : state) {
        const MemIniFile file(path);
        size_t found = 0;
        for (int n = 0; n < kPracticeCommandCount; ++n)
            found += PracticeShortcutOf(file, n).has_value();
        if (found != size_t(kPracticeCommandCount)) state.SkipWithError("shipped file incomplete");
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_LoadShippedShortcuts);

void BM_RangeCommand(benchmark::State& state) {
    PracticeRange range([](int) { return 4; });
    for (auto _ : state) {
        range.Reset({5, 1}, {9, 1}, 100000);
        range.CopyToToFrom();
        benchmark::DoNotOptimize(range.To());
    }
}
BENCHMARK(BM_RangeCommand);

} // namespace
