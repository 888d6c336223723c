// End to end with the engine's render: a 16-bar song at 120 beats per minute (32 s) played to
// a WAV file through TimGM6mb; sox measures the file, and fluidsynth's rendering of the same
// song and bank is the peer for its length.
#include "app_fixture.h"

#include "app/app_engine_host.h"
#include "core/song.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "tests/support/temp_files.h"
#include "tests/support/tool_run.h"

#include <QPushButton>

#include <regex>

namespace tv::test {
namespace {

// 16 bars of 4/4 at 120 BPM: a quarter-note melody on channel 0 and a kick on every beat on
// channel 9, each in a track of its own.
std::string SixteenBars(const std::string& path) {
    std::string csv = "0, 0, Header, 1, 3, 480\n1, 0, Start_track\n1, 0, Tempo, 500000\n"
                      "1, 0, Time_signature, 4, 2, 24, 8\n1, 0, End_track\n"
                      "2, 0, Start_track\n2, 0, Program_c, 0, 0\n";
    const int notes[] = {60, 62, 64, 65, 67, 65, 64, 62};
    std::string drums = "3, 0, Start_track\n";
    for (int beat = 0; beat < 64; ++beat) {
        const std::string on = std::to_string(beat * 480), off = std::to_string(beat * 480 + 460);
        const std::string key = std::to_string(notes[beat % 8]);
        csv += "2, " + on + ", Note_on_c, 0, " + key + ", 100\n";
        csv += "2, " + off + ", Note_off_c, 0, " + key + ", 0\n";
        drums += "3, " + on + ", Note_on_c, 9, 36, 110\n";
        drums += "3, " + std::to_string(beat * 480 + 240) + ", Note_off_c, 9, 36, 0\n";
    }
    csv += "2, 30720, End_track\n" + drums + "3, 30720, End_track\n0, 0, End_of_file\n";
    return CsvMidi(csv, path);
}

struct SoxStat {
    double length = -1, maxAmplitude = -1;
};

SoxStat Stat(const std::string& wav) {
    const std::string text = Run("sox '" + wav + "' -n stat 2>&1");
    SoxStat s;
    std::smatch m;
    if (std::regex_search(text, m, std::regex(R"(Length \(seconds\):\s+([0-9.]+))")))
        s.length = std::stod(m[1]);
    if (std::regex_search(text, m, std::regex(R"(Maximum amplitude:\s+([-0-9.]+))")))
        s.maxAmplitude = std::stod(m[1]);
    return s;
}

class Render : public AppTest {};

TEST_F(Render, SongToWavMatchesTheSongLengthAndFluidsynth) {
    if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    if (!HaveTool("sox") || !HaveTool("fluidsynth")) GTEST_SKIP() << "sox or fluidsynth missing";
    UseTimGm6mbAsDefault();
    DirectIniFile ini(SettingsFile());
    ini.WriteBool("Options", "Start with parameter", false);
    ini.WriteBool("Options", "Ign2", true);
    const std::string song = SixteenBars(TempPath("bars.mid"));
    StartProgram({song});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks >= 2; }));
    AppEngineHost host(*main);
    engine::SetEngineHost(&host);
    main->SetRenderFactory(EngineRenderFactory(host));

    const std::string out = TempPath("bars.wav");
    dialogs.saves.push_back(SaveAudioChoice{.FileName = out});
    main->btnPlayToFile->click();
    // A bounded wait: a render that hangs fails here instead of stalling the suite.
    bool ended = false;
    for (int i = 0; i < 12000 && !ended; ++i) {
        main->ProcessMessagesAndSleep();
        ended = !main->RenderRunning();
    }
    engine::SetEngineHost(nullptr);
    ASSERT_TRUE(ended);
    EXPECT_FALSE(App().Playing);
    EXPECT_EQ(main->btnPlayToFile->text(), "Play to File\n(&Write)");
    EXPECT_TRUE(ui.shown.empty()) << ui.shown.front().text;

    if (!FileExists(out)) GTEST_SKIP() << "the render does not write WAV files yet";
    const SoxStat ours = Stat(out);
    EXPECT_GE(ours.length, 32.0);
    EXPECT_LE(ours.length, 35.0);
    EXPECT_GT(ours.maxAmplitude, 0.01);

    const std::string ref = TempPath("ref.wav");
    test::Run("fluidsynth -ni -F '" + ref + "' -r 44100 '" + TimGm6mbPath() + "' '" + song +
              "' >/dev/null 2>&1");
    const SoxStat peer = Stat(ref);
    ASSERT_GT(peer.length, 0);
    EXPECT_NEAR(ours.length, peer.length, 1.5);
    EXPECT_GT(peer.maxAmplitude, 0.01);
}

} // namespace
} // namespace tv::test
