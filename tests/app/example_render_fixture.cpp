/*
 * Prepares a program test in which the real engine renders the example song, and takes it down
 * again. SetUp builds the tables, reads the song and assigns the bank before it installs the
 * render factory, so a render started later finds all of them ready. The tempo factor and the
 * speaker device outlive a single test, so TearDown puts them back.
 */
#include "example_render_fixture.h"

#include "app/hosts/app_engine_host.h"
#include "app/main_window.h"
#include "core/song.h"
#include "engine/output/render_output_host.h"
#include "engine/render/headless_sounds.h"
#include "engine/render_settings.h"
#include "engine/voice/lookup_tables.h"
#include "platform/audio_null.h"
#include "tests/support/source_tree.h"

namespace tv::test {

void ExampleSongRenderTest::SetUp() {
    AppTest::SetUp();
    if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    BeforeSong();
    engine::Init_4(); // the voice model's tables, as the program's start builds them
    ASSERT_TRUE(engine::ReadSongHeadless(SourcePath("examples/example.mid")));
    bank = TSf2Riff::Create(TimGm6mbPath(), false, false);
    ASSERT_TRUE(bank);
    engine::PlayTracksFromBank(*bank);
    for (int t = 3; t <= Song().NumTracks; ++t)
        Song().TrackInfo[size_t(t)].Play = false;
    engine::LiveValues().TempoFactor = 16;
    engine::OutputOptions().SpeakerDevice = [] {
        return std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::Instant);
    };
    ws->RenderFactory = EngineRenderFactory();
}

void ExampleSongRenderTest::ShowMainWindow() {
    main = std::make_unique<TMainForm>(*ws);
    main->Windows.CreateAll(*ws, *main);
    main->StartupDone = true;
    main->show();
}

void ExampleSongRenderTest::TearDown() {
    // The window was built on *ws, so it has to be destroyed before ws is.
    main.reset();
    ws.reset();
    engine::LiveValues().TempoFactor = 1;
    engine::OutputOptions().SpeakerDevice = {};
    bank.reset();
    AppTest::TearDown();
}

} // namespace tv::test
