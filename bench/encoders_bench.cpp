// The example song (3 minutes, 16 tracks) on TimGM6mb.sf2 rendered to a file with one worker:
// WAV 16-bit, then each encoded format at the settings of its figure, so that the encoders'
// cost shows as the ratio to the WAV render. And the insertion of a lyrics frame into a 5 MB
// MP3 file.
#include "banks/sf2_riff.h"
#include "core/song.h"
#include "engine/engine_host.h"
#include "engine/output/id3_tag.h"
#include "engine/output/render_files.h"
#include "engine/output/sylt_frame.h"
#include "engine/render/headless_sounds.h"
#include "engine/render/render.h"
#include "engine/voice/lookup_tables.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace tv;

const char* kTimGm6mb = "/usr/share/sounds/sf2/TimGM6mb.sf2";

class FileHost : public engine::EngineHost {
public:
    engine::RenderSettings Settings;
    void FillRenderSettings(engine::RenderSettings& s) override { s = Settings; }
    void StatusText(int, const std::string&) override {}
    void ProcessMessages() override {}
    void SetBusy(bool) override {}
};

std::string Temp(const std::string& name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

bool SongLoaded() {
    static std::unique_ptr<TSf2Riff> bank = TSf2Riff::Create(kTimGm6mb, false, false);
    static const bool loaded = bank && bank->FileType == ftype::Sf2 &&
                               engine::ReadSongHeadless(TONVALE_SOURCE_DIR "/examples/example.mid");
    if (loaded) engine::PlayTracksFromBank(*bank);
    return loaded;
}

// Arguments: format, bit rate (kbit/s), VBR preset or compression index.
void BM_RenderToFile(benchmark::State& state) {
    if (!SongLoaded()) {
        state.SkipWithError("needs TimGM6mb.sf2");
        return;
    }
    engine::Init_4();
    FileHost host;
    host.Settings.OutputFileName = Temp("bench_render.wav");
    host.Settings.OutputFormat = int(state.range(0));
    host.Settings.BitRate = int(state.range(1));
    host.Settings.VBRPreset = int(state.range(2));
    engine::SetEngineHost(&host);
    for (auto _ : state) {
        std::unique_ptr<engine::TRender> render = engine::TRender::Start(false, true, false);
        if (render) render->Wait();
    }
    engine::SetEngineHost(nullptr);
}
BENCHMARK(BM_RenderToFile)
    ->ArgNames({"format", "kbps", "preset"})
    ->Args({engine::ofWav, 0, 0})
    ->Args({engine::ofMp3, 192, 0})
    ->Args({engine::ofOgg, -1, 2}) // quality 0.4
    ->Args({engine::ofFlac, 0, 0})
    ->Args({engine::ofM4a, 0, 2}) // 128 kbit/s
    ->Args({engine::ofWma, 128, 0})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

// A 5 MB MP3 (tag and audio bytes) gets 400 lyrics.
void BM_SyltInsert(benchmark::State& state) {
    const std::string mp3 = Temp("bench_sylt.mp3");
    std::vector<engine::TLyrics> lyrics;
    for (uint32_t i = 0; i < 400; ++i)
        lyrics.push_back({i % 8 == 7 ? "\n" : "syl" + std::to_string(i), i * 450});
    std::vector<uint8_t> file = engine::BuildId3Tag("bench", {}, 2024);
    file.resize(file.size() + 5'000'000, 0x55);
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(mp3, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        state.ResumeTiming();
        std::string error;
        if (!engine::WriteSYLTFrame(mp3, lyrics, error)) state.SkipWithError(error.c_str());
    }
    std::remove(mp3.c_str());
}
BENCHMARK(BM_SyltInsert)->Unit(benchmark::kMillisecond);

} // namespace
