// TSf2Pool::Update over a full track table: 255 tracks with 16 program entries each, spread
// over eight listed banks and the default SoundFont. Target: 1 ms.
#include "banks/sf2_pool.h"
#include "core/song.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

const char* kBank = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// Eight copies of one bank under different names, listed in the pool.
std::vector<std::string> BankCopies() {
    // The folder stays in place between runs, and copies already there are reused. The exists
    // check is needed because copy_file without options fails on an existing target.
    const auto folder = std::filesystem::temp_directory_path() / "tonvale_pool_bench";
    std::filesystem::create_directories(folder);
    std::vector<std::string> paths;
    for (int i = 0; i < 8; ++i) {
        const auto path = folder / ("bank" + std::to_string(i) + ".sf2");
        if (!std::filesystem::exists(path)) std::filesystem::copy_file(kBank, path);
        paths.push_back(path.string());
    }
    return paths;
}

void BM_PoolUpdate(benchmark::State& state) {
    if (!std::filesystem::exists(kBank)) {
        state.SkipWithError("TimGM6mb.sf2 is not installed");
        return;
    }
    tv::TSf2Pool pool;
    pool.SetDefSf2FileName(kBank);
    std::vector<tv::TSf2Riff*> banks;
    for (const std::string& path : BankCopies())
        banks.push_back(pool.GetSF(path, false, true));
    pool.Update(false);
    // The default SoundFont goes last, at index 8 after the eight copies.
    banks.push_back(pool.DefSf2());

    tv::SongGlobals& song = tv::Song();
    song.NumTracks = song.NumMidiTracks = 255;
    // Tracks count from 1 here, and t % 16 keeps channels in 0 to 15, so track 16 gets channel 0.
    for (int t = 1; t <= 255; ++t) {
        tv::TrackInfoRec& ti = song.TrackInfo[t];
        ti.MidiChnl = static_cast<int8_t>(t % 16);
        ti.Progs.resize(16);
        for (int p = 0; p < 16; ++p) {
            tv::TProgsRec& prog = ti.Progs[p];
            // Neighbouring entries use different banks. With nine banks, track 1 starts at
            // banks[1], reaches the default at entry 7 and wraps to banks[0] at entry 8, so 16
            // entries touch every bank.
            prog.Sf2 = banks[(t + p) % banks.size()];
            prog.Sf2Orig = prog.Sf2->FileName;
            prog.ArrPreset = static_cast<uint8_t>(p);
        }
    }
    // Each call faces the same 255 x 16 = 4,080 entries.
    for (auto _ : state)
        pool.Update(true);
    state.counters["banks"] = static_cast<double>(pool.List().size());
    // The song is global and outlives the local pool, so the entries pointing at the pool's banks
    // are dropped before it is destroyed.
    for (int t = 1; t <= 255; ++t)
        song.TrackInfo[t].Progs.clear();
}
BENCHMARK(BM_PoolUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
