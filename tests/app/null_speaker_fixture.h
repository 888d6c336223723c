// The program started on a sixteen-bar song whose renders play to the null output device with
// TimGM6mb, for the tests of the play commands.
#pragma once
#include "app/hosts/app_engine_host.h"
#include "app_fixture.h"
#include "core/song.h"
#include "engine/output/render_output_host.h"
#include "platform/audio_null.h"
#include "tests/support/temp_files.h"

#include <string>

namespace tv::test {

// Sixteen bars of quarter notes (PPQN 96) at 240 beats a minute on one piano track.
inline std::string SixteenBarSong(const std::string& path) {
    std::string csv = "0, 0, Header, 1, 2, 96\n"
                      "1, 0, Start_track\n1, 0, Tempo, 250000\n1, 0, End_track\n"
                      "2, 0, Start_track\n2, 0, Title_t, \"Piano\"\n2, 0, Program_c, 0, 0\n";
    for (int i = 0; i < 64; ++i) {
        const int when = i * 96;
        csv += "2, " + std::to_string(when) + ", Note_on_c, 0, " + std::to_string(60 + i % 12) +
               ", 100\n2, " + std::to_string(when + 90) + ", Note_off_c, 0, " +
               std::to_string(60 + i % 12) + ", 0\n";
    }
    csv += "2, 6144, End_track\n0, 0, End_of_file\n";
    return CsvMidi(csv, path);
}

class NullSpeakerAppTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
        QuietStart();
        StartProgram({SixteenBarSong(TempPath("long.mid"))});
        ASSERT_TRUE(WaitFor([] { return Song().SongLengthSec > 0; }));
        ws->RenderFactory = EngineRenderFactory();
        engine::OutputOptions().SpeakerDevice = [] {
            return std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::RealTime);
        };
    }
    void TearDown() override {
        if (main && ws && ws->Play.Playing) main->PlayStop();
        if (main) WaitForEnd();
        engine::OutputOptions().SpeakerDevice = {};
        AppTest::TearDown();
    }
};

} // namespace tv::test
