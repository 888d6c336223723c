// The override table with real banks: reading the table with the built-in name list, TimGM6mb
// as default SoundFont and two alternatives (target 300 ms), and a lookup that goes through
// the bank tree (target 20 ms).
#include "banks/gm_names.h"
#include "banks/override_table.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

constexpr const char* kTim = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr const char* kFluid = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
constexpr const char* kDefault = "/usr/share/sounds/sf2/default-GM.sf2";

class Host : public tv::OverrideHost {
public:
    std::string DefSf2FileName() override { return kTim; }
};

bool Installed(benchmark::State& state) {
    for (const char* f : {kTim, kFluid, kDefault})
        if (!std::filesystem::exists(f)) {
            state.SkipWithError("SoundFont not installed (scripts/packages/banks.txt)");
            return false;
        }
    return true;
}

void Prepare(tv::TOverrideTable& table, Host& host) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = std::string(tmp ? tmp : "/tmp") + "/";
    table.Host = &host;
    table.IniFileName = dir + "bench_override.ini";
    table.OvrFile = dir + "bench_override.sf2ovr";
    table.DataFolder = dir;
    std::filesystem::remove(table.OvrFile);
    table.DefAltFiles = {kTim, kFluid, kDefault};
    table.WriteOverrides();
}

void BM_ReadOverrides(benchmark::State& state) {
    if (!Installed(state)) return;
    Host host;
    tv::TOverrideTable table;
    Prepare(table, host);
    for (auto _ : state) {
        table.ClearRows();
        table.LoadNames(tv::BuiltInInstrumentNames());
        table.ReadOverrides("");
        benchmark::DoNotOptimize(table.AllBanksPresets.data());
    }
}

void BM_LookupThroughBankTree(benchmark::State& state) {
    if (!Installed(state)) return;
    Host host;
    tv::TOverrideTable table;
    Prepare(table, host);
    table.ReadOverrides("");
    table.ClearRows(); // no rows: every lookup goes to the bank tree
    for (auto _ : state) {
        std::string file;
        uint8_t bank = 8, program = 4;
        int8_t volume = 0;
        benchmark::DoNotOptimize(table.GetSfOverride(file, bank, program, volume, false));
    }
}

BENCHMARK(BM_ReadOverrides)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupThroughBankTree)->Unit(benchmark::kMillisecond);

} // namespace
