// Real data: the generated 3-minute, 16-track example song on TimGM6mb.sf2 renders in test mode
// to its end. Every event is applied; to keep the debug build quick the song runs at 32 times its
// speed and only the first two tracks start notes (the others do not play).
#include "banks/sf2_riff.h"
#include "engine/render/headless_sounds.h"
#include "render_song_fixture.h"
#include "tests/banks/peer_tools.h"
#include "tests/support/source_tree.h"
#include "tests/support/temp_files.h"

#include <cstdlib>
#include <filesystem>

namespace tv::engine {
namespace {

TEST(SongRenderTimGm6mb, GeneratedSongRendersToItsEnd) {
    const std::string sf2 = test::TimGm6mbPath();
    if (sf2.empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "songs";
    std::filesystem::create_directories(folder);
    test::Run("python3 '" + test::SourcePath("scripts/generate_songs") + "' --example '" +
              folder.string() + "' 2>&1");
    const std::string midi = (folder / "example.mid").string();
    ASSERT_TRUE(std::filesystem::exists(midi));

    test::RenderSong reset;
    test::BuildEngineTables();
    ASSERT_TRUE(engine::ReadSongHeadless(midi));
    EXPECT_EQ(Song().NumTracks, 16);
    std::unique_ptr<TSf2Riff> bank = TSf2Riff::Create(sf2, false, false);
    ASSERT_EQ(bank->FileType, ftype::Sf2);
    engine::PlayTracksFromBank(*bank);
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

} // namespace
} // namespace tv::engine
