// Real data: the generated 3-minute, 16-track example song on TimGM6mb.sf2 renders in test mode
// to its end, and (as does a song whose piano channel holds most voices) to the same WAV file
// bytes with 1, 2, 4 and 7 workers. Every event is applied;
// to keep the debug build quick the song runs at 32 times its speed (and in test mode only the
// first two tracks start notes).
#include "banks/sf2_riff.h"
#include "engine/render/headless_sounds.h"
#include "render_song_fixture.h"
#include "tests/banks/peer_tools.h"
#include "tests/engine/wav_test_util.h"
#include "tests/support/source_tree.h"
#include "tests/support/temp_files.h"

#include <cstdlib>
#include <filesystem>

namespace tv::engine {
namespace {

// A generated song (written into the test's temporary folder by scripts/generate_songs with
// `option`) in the track table, every track on TimGM6mb.sf2; null when the bank is not installed.
std::unique_ptr<TSf2Riff> OpenGeneratedSong(const std::string& option, const std::string& name) {
    const std::string sf2 = test::TimGm6mbPath();
    if (sf2.empty()) return nullptr;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "songs";
    std::filesystem::create_directories(folder);
    test::Run("python3 '" + test::SourcePath("scripts/generate_songs") + "' " + option + " '" +
              folder.string() + "' 2>&1");
    test::BuildEngineTables();
    EXPECT_TRUE(engine::ReadSongHeadless((folder / name).string()));
    std::unique_ptr<TSf2Riff> bank = TSf2Riff::Create(sf2, false, false);
    EXPECT_EQ(bank->FileType, ftype::Sf2);
    engine::PlayTracksFromBank(*bank);
    return bank;
}

std::unique_ptr<TSf2Riff> OpenExampleSong() {
    return OpenGeneratedSong("--example", "example.mid");
}

TEST(SongRenderTimGm6mb, GeneratedSongRendersToItsEnd) {
    test::RenderSong reset;
    const std::unique_ptr<TSf2Riff> bank = OpenExampleSong();
    if (!bank) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    EXPECT_EQ(Song().NumTracks, 16);
    for (int t = 3; t <= Song().NumTracks; ++t)
        Song().TrackInfo[size_t(t)].Play = false;
    const int32_t tempo = Song().CurrentTempo;

    test::FakeEngineHost host;
    test::FakeHostScope scope(host);
    int64_t frames = 0, loud = 0;
    engine::TRender::Observer observer;
    observer.OnPiece = [&](int start, int end) { frames += end - start; };
    observer.OnBlock = [&](const int16_t* f, int count) {
        for (int i = 0; i < 2 * count; ++i)
            loud += std::abs(f[i]) > 1000;
    };
    engine::TRender::SetObserver(observer);
    engine::LiveValues().TempoFactor = 32;
    std::unique_ptr<engine::TRender> render = engine::TRender::Start(false, false, false);
    ASSERT_TRUE(render && render->Started());
    render->Wait(); // to the song's end: leaving the render would stop it at once
    render.reset();
    engine::LiveValues().TempoFactor = 1;
    engine::TRender::SetObserver({});

    EXPECT_EQ(host.DoneCount(), 1);
    EXPECT_TRUE(host.Errors().empty());
    const std::vector<std::string> status = host.Status(0);
    ASSERT_FALSE(status.empty());
    EXPECT_TRUE(status.back().starts_with(" Synth CPU usage = ")) << status.back();
    // About three minutes of song at 32 times its speed, plus the tail.
    EXPECT_GT(frames, int64_t(170) * 44100 / 32);
    EXPECT_LT(frames, int64_t(200) * 44100 / 32);
    EXPECT_GT(loud, 1000);
    EXPECT_GT(engine::RunState().VoicePeak, 1);
    EXPECT_EQ(Song().CurrentTempo, tempo);
    // Beats with bar numbers reached the song's last bars.
    int lastBar = 0;
    for (const test::HostEvent& e : host.Events())
        lastBar += e.What == test::HostEvent::Beat;
    EXPECT_GT(lastBar, 300);
}

// Every channel's voices are added in the order their notes started, by whichever worker
// renders them: the float WAV files of every worker count hold the same bytes, for the example
// song and for one whose piano channel holds most of the voices.
TEST(SongRenderTimGm6mb, AnyNumberOfWorkersWritesTheSameFile) {
    struct Case {
        const char* option;
        const char* name;
        int bars; // rendered from the start
    };
    // The example to the chorus's start (intro, verse); the piano's chords from the first bar.
    for (const Case& song : {Case{"--example", "example.mid", 24},
                             Case{"--one-channel", "bench_one_channel.mid", 8}}) {
        SCOPED_TRACE(song.name);
        test::RenderSong reset;
        const std::unique_ptr<TSf2Riff> bank = OpenGeneratedSong(song.option, song.name);
        if (!bank) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
        Song().PlayRangeStop = song.bars * 4 * Song().MidiIO->PPQN;

        auto render = [&](int workers) {
            test::FakeEngineHost host;
            test::FakeHostScope scope(host);
            host.Settings.UseMultiCores = workers > 1;
            host.Settings.NumCpuThreads = workers;
            host.Settings.OutputFileName =
                test::TempPath("workers" + std::to_string(workers) + ".wav");
            host.Settings.OutputBitDepth = 2;
            engine::LiveValues().TempoFactor = 32;
            std::unique_ptr<engine::TRender> render = engine::TRender::Start(false, true, false);
            EXPECT_TRUE(render && render->Started());
            if (render) render->Wait();
            engine::LiveValues().TempoFactor = 1;
            EXPECT_TRUE(host.Errors().empty());
            return test::ReadAll(host.Settings.OutputFileName);
        };
        const std::vector<uint8_t> one = render(1);
        ASSERT_GT(one.size(), size_t(44100));
        for (int workers : {2, 4, 7}) {
            SCOPED_TRACE(workers);
            EXPECT_TRUE(render(workers) == one);
        }
    }
}

} // namespace
} // namespace tv::engine
