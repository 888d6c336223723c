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

#include <QApplication>
#include <QProgressDialog>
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

class Render : public AppTest {
protected:
    // Starts the program on the song with the engine's render behind its play requests.
    void StartOn(const std::string& song) {
        QuietStart();
        DirectIniFile(SettingsFile()).WriteBool("Options", "Ign2", true);
        StartProgram({song});
        ASSERT_TRUE(WaitFor([] { return Song().NumTracks >= 2; }));
        ws->RenderFactory = EngineRenderFactory();
    }
    // Processes messages until the render has ended (at most about ten minutes).
    bool WaitForEnd() {
        for (int i = 0; i < 12000 && main->RenderRunning(); ++i)
            main->ProcessMessagesAndSleep();
        return !main->RenderRunning();
    }
};

TEST_F(Render, SongToWavMatchesTheSongLengthAndFluidsynth) {
    if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    if (!HaveTool("sox") || !HaveTool("fluidsynth")) GTEST_SKIP() << "sox or fluidsynth missing";
    const std::string song = SixteenBars(TempPath("bars.mid"));
    StartOn(song);

    const std::string out = TempPath("bars.wav");
    dialogs.saves.push_back(SaveAudioChoice{.FileName = out});
    main->btnPlayToFile->click();
    // A bounded wait: a render that hangs fails here instead of stalling the suite.
    ASSERT_TRUE(WaitForEnd());
    EXPECT_FALSE(ws->Play.Playing);
    EXPECT_EQ(main->btnPlayToFile->text(), "Play to File\n(&Write)");
    EXPECT_TRUE(ui.shown.empty()) << ui.shown.front().text;

    ASSERT_TRUE(FileExists(out));
    const SoxStat ours = Stat(out);
    EXPECT_GE(ours.length, 32.0);
    // The render's tail after the last note (the closing beat and the two-second end pause)
    // stays within three seconds.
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

TEST_F(Render, NormalisedFileReachesFullScaleAndTheWaitWindowCloses) {
    if (TimGm6mbPath().empty() || !HaveTool("sox")) GTEST_SKIP() << "TimGM6mb or sox missing";
    StartOn(SixteenBars(TempPath("bars.mid")));
    const std::string out = TempPath("loud.wav");
    dialogs.saves.push_back(SaveAudioChoice{.FileName = out, .NormMaxPeak = true});
    main->btnPlayToFile->click();
    ASSERT_TRUE(WaitForEnd());
    ASSERT_TRUE(FileExists(out));
    EXPECT_GT(Stat(out).maxAmplitude, 0.9);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QProgressDialog*>(w) && w->isVisible());
}

TEST_F(Render, SpeakersPlayUntilTheStopButton) {
    if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    StartOn(SixteenBars(TempPath("bars.mid")));
    main->btnPlayToLine->click();
    ASSERT_TRUE(main->RenderRunning());
    EXPECT_EQ(main->btnPlayToLine->text(), "Stop playing");
    for (int i = 0; i < 10; ++i) // the song takes 32 s: it still plays after half a second
        main->ProcessMessagesAndSleep();
    EXPECT_TRUE(main->RenderRunning());
    main->btnPlayToLine->click();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(main->btnPlayToLine->text(), "Play to\n&Speakers");
    EXPECT_FALSE(ws->Play.Playing);
    EXPECT_TRUE(ui.shown.empty()) << ui.shown.front().text;
}

TEST_F(Render, UnwritableOutputFolderGivesTheRendersErrorAndANormalEnd) {
    if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    StartOn(SixteenBars(TempPath("bars.mid")));
    dialogs.saves.push_back(SaveAudioChoice{.FileName = TempPath("missing/folder/bars.wav")});
    main->btnPlayToFile->click();
    ASSERT_TRUE(WaitForEnd());
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown.front().type, DlgType::Error);
    EXPECT_EQ(main->btnPlayToFile->text(), "Play to File\n(&Write)");
    EXPECT_TRUE(main->btnOpenDlg->isEnabled());
    EXPECT_EQ(ws->Play.PlayDestination, 0);
    EXPECT_FALSE(FileExists(TempPath("missing/folder/bars.wav")));
}

} // namespace
} // namespace tv::test
