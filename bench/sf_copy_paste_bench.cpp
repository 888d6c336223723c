// Copy and paste on TimGM6mb: all 136 presets copied and pasted into a new bank (target 3 s,
// peak heap at most twice the bank file's size, reported as "peak_per_file"), and 1,000 copy
// items of every kind resolved in the open bank (target 10 ms).
#include "banks/sf2_pool.h"
#include "banks/sf2_riff.h"
#include "bench/heap_meter.h"
#include "editors/soundfont/copy_paste_plan.h"
#include "editors/soundfont/copy_paste_run.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

using namespace tv;

const char* kBank = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// Makes one copy item per preset, in bank order. A preset that yields no item is left out here and
// then shows up as a shortfall in the pasted count.
CopyList EveryPreset(const TSf2Riff& bank) {
    CopyList items;
    for (const auto& p : bank.AllPresets) {
        TTreeData node;
        node.iType = nPreset;
        node.Prst = p.get();
        if (std::optional<CopyItem> item = MakeCopyItem(bank, node)) items.push_back(*item);
    }
    return items;
}

void BM_PasteAllTimPresetsIntoNewBank(benchmark::State& state) {
    if (!std::filesystem::exists(kBank)) return state.SkipWithError("TimGM6mb.sf2 not installed");
    std::unique_ptr<TSf2Riff> source = TSf2Riff::Create(kBank, false, false);
    const std::string path = PoolPath(kBank);
    // Knows one bank only: the source, under the path form PoolPath gives. Any other path gets
    // null. It captures by reference, so source and path must outlive the paste.
    const OpenBankLookup open = [&](const std::string& p) {
        return p == path ? source.get() : nullptr;
    };
    // Runs the write at once on the calling thread, with nothing wrapped around it.
    const BankWrite direct = [](const std::function<void()>& write) { write(); };
    const double fileBytes = double(std::filesystem::file_size(kBank));
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TSf2Riff target;
        // A new target for each iteration, so the pasted presets never meet those of the round
        // before.
        target.CreateNewFile("/tmp/tv_sf_copy_paste_bench.sf2");
        CopyList items = EveryPreset(*source);
        CountPasteItems(items, nNone);
        // The peak restarts from here and the live bytes are read next, so their difference later
        // is what the paste added. The source bank and the item list are already allocated and do
        // not count.
        bench::ResetHeapPeak();
        const long long before = bench::HeapLiveBytes();
        state.ResumeTiming();
        const PasteOutcome out = PasteCopyItems(items, PasteTarget{&target}, open, direct);
        state.PauseTiming();
        if (out.Pasted != int(source->AllPresets.size())) state.SkipWithError("presets missing");
        // Overwritten each time, so the counter reports the last iteration. Divided by the file
        // size, 2.0 is the limit of the target.
        peak = double(bench::HeapPeakBytes() - before);
        state.ResumeTiming();
    }
    state.counters["peak_per_file"] = peak / fileBytes;
}
BENCHMARK(BM_PasteAllTimPresetsIntoNewBank)->Unit(benchmark::kMillisecond);

void BM_Resolve1000CopyItems(benchmark::State& state) {
    if (!std::filesystem::exists(kBank)) return state.SkipWithError("TimGM6mb.sf2 not installed");
    std::unique_ptr<TSf2Riff> bank = TSf2Riff::Create(kBank, false, false);
    CopyList items;
    // The kinds take turns, giving 334 presets, 333 instruments and 333 samples. The index wraps
    // at the size of each list: with 136 presets, i = 135 takes the last one and i = 138 takes
    // number 2.
    for (size_t i = 0; items.size() < 1000; ++i) {
        // A fresh node each time, so no pointer of another kind is left over from the item before.
        TTreeData node;
        switch (i % 3) {
        case 0:
            node.iType = nPreset;
            node.Prst = bank->AllPresets[i % bank->AllPresets.size()].get();
            break;
        case 1:
            node.iType = nInstrument;
            node.Inst = bank->AllInsts[i % bank->AllInsts.size()].get();
            break;
        default:
            node.iType = nSample;
            node.SD = bank->AllSamples[i % bank->AllSamples.size()].get();
            break;
        }
        items.push_back(*MakeCopyItem(*bank, node));
    }
    for (auto _ : state) {
        int found = 0;
        for (const CopyItem& item : items)
            found += ResolveCopyItem(*bank, item).has_value();
        // Using the sum keeps the compiler from dropping the lookups as dead code.
        benchmark::DoNotOptimize(found);
    }
}
// Shown in microseconds for all 1,000 items together, so the 10 ms target reads as 10,000.
BENCHMARK(BM_Resolve1000CopyItems)->Unit(benchmark::kMicrosecond);

} // namespace
