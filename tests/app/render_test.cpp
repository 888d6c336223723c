// End to end with the engine's render: a 16-bar song at 120 beats per minute (32 s) and the
// example song played to WAV files through TimGM6mb; sox measures the files, and fluidsynth's
// rendering of the same song and bank is the peer for their length and loudness course. The
// reverb the open switches on lengthens the example song's tail.
#include "app_fixture.h"

#include "app/hosts/app_engine_host.h"
#include "app/synth_rack/play_range_panel.h"
#include "app/synth_rack/synth_form.h"
#include "app/synth_rack/synth_pages.h"
#include "app/tray_transport.h"
#include "core/song.h"
#include "engine/effects/reverb_settings.h"
#include "engine/output/encoder_outputs.h"
#include "engine/output/render_files.h"
#include "engine/render/play_notes.h"
#include "engine/render_settings.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "player/play_range.h"
#include "player/ui/player_piano_form.h"
#include "player/ui/vu_meter.h"
#include "player/ui/vu_meters_form.h"
#include "tests/support/loudness.h"
#include "tests/support/source_tree.h"
#include "tests/support/temp_files.h"
#include "tests/support/tool_run.h"

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <vector>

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

// Tracks of the example song: the conductor track first, then piano, bass, strings, ... and
// the drums tenth.
constexpr int kPiano = 1, kBass = 2, kFlute = 7, kDrums = 10;

// A copy of the example song with only the conductor track and the given tracks, played `times`
// faster (every tempo event divided), so that both renderers play the same shorter song.
std::string ExampleSongPart(const std::string& path, int times, std::vector<int> keep) {
    const std::vector<uint8_t> in = ReadBytes(SourcePath("examples/example.mid"));
    keep.insert(keep.begin(), 0);
    auto be32 = [&](size_t at) {
        return uint32_t(in[at]) << 24 | uint32_t(in[at + 1]) << 16 | uint32_t(in[at + 2]) << 8 |
               in[at + 3];
    };
    std::vector<uint8_t> out(in.begin(), in.begin() + 14);
    out[10] = 0, out[11] = uint8_t(keep.size());
    size_t at = 14;
    for (int track = 0; at + 8 <= in.size(); ++track) {
        const size_t end = at + 8 + be32(at + 4);
        if (std::find(keep.begin(), keep.end(), track) != keep.end())
            out.insert(out.end(), in.begin() + long(at),
                       in.begin() + long(std::min(end, in.size())));
        at = end;
    }
    for (size_t i = 0; i + 5 < out.size(); ++i)
        if (out[i] == 0xFF && out[i + 1] == 0x51 && out[i + 2] == 0x03) {
            const uint32_t tempo = uint32_t(out[i + 3]) << 16 | out[i + 4] << 8 | out[i + 5];
            const uint32_t faster = tempo / uint32_t(times);
            out[i + 3] = uint8_t(faster >> 16), out[i + 4] = uint8_t(faster >> 8);
            out[i + 5] = uint8_t(faster);
        }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    return path;
}

// An arrangement of the song with the reverb of every output off.
std::string DryArrangement(const std::string& path, const std::string& song) {
    MemIniFile dry(path);
    dry.WriteString("Arrangement", "Midi file", song);
    for (int index = -1; index <= 63; ++index)
        dry.WriteString("Reveerb", engine::ReverbKey(index), "60,80,3,0");
    EXPECT_TRUE(dry.UpdateFile());
    return path;
}

// The loudness envelopes of two renders (100 ms windows over the shorter one) correlate.
double EnvelopeCorrelation(const std::string& ours, const std::string& theirs) {
    const auto a = StereoSamples(ours), b = StereoSamples(theirs);
    const size_t windows = std::min(a.size(), b.size()) / (4410 * 2);
    EXPECT_GE(windows, 20u);
    return Correlation(RmsEnvelope(a, windows), RmsEnvelope(b, windows));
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
    const double r = EnvelopeCorrelation(out, ref);
    EXPECT_GE(r, 0.8) << r;
}

// The level meters rest at silence before a render and move while it writes a file: the lit
// height of the master meter changes from frame to frame.
TEST_F(Render, MetersMoveWhilePlayingToFile) {
    if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    StartOn(ExampleSongPart(TempPath("example.mid"), 8, {kPiano, kBass, kDrums}));
    auto* meters = main->Windows.Get<TfVUMeters>();
    ASSERT_NE(meters, nullptr);
    EXPECT_EQ(meters->VUMeterMain->Current(0), 0);
    EXPECT_EQ(meters->VUMeterMain->Current(1), 0);
    dialogs.saves.push_back(SaveAudioChoice{.FileName = TempPath("metered.wav")});
    main->btnPlayToFile->click();
    std::set<int> heights;
    for (int i = 0; i < 12000 && main->RenderRunning(); ++i) {
        main->ProcessMessagesAndSleep();
        heights.insert(meters->VUMeterMain->Current(0));
    }
    ASSERT_FALSE(main->RenderRunning());
    EXPECT_GE(heights.size(), 4u);
}

// The player piano, shown from the View menu, lights the keys the render holds down while it
// writes a file and lets every key go at the end; each channel's level meter moves meanwhile. With
// TONVALE_SCREENSHOT_DIR set the meters and the piano are pictured in the middle of the render.
TEST_F(Render, PlayerPianoLightsTheKeysWhilePlayingToFile) {
    if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    StartOn(ExampleSongPart(TempPath("example.mid"), 8, {kPiano, kBass, kDrums}));
    auto* piano = main->Windows.Get<TSKeyboardForm>();
    auto* meters = main->Windows.Get<TfVUMeters>();
    ASSERT_NE(piano, nullptr);
    ASSERT_NE(meters, nullptr);
    main->findChild<QAction*>("ShowPlayerPiano1")->trigger();
    ASSERT_TRUE(piano->isVisible());
    // The user shows every track: "More", then "Check all".
    if (!piano->ShowsMore()) QTest::mouseClick(piano->btnMoreOrLess, Qt::LeftButton);
    ASSERT_TRUE(piano->btnCheckAll->isVisible());
    QTest::mouseClick(piano->btnCheckAll, Qt::LeftButton);
    // The meters' page in view, as the user picks it.
    QTabBar* tabs = SynthPageControlOf(*main)->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(kVuMetersPage).center());
    dialogs.saves.push_back(SaveAudioChoice{.FileName = TempPath("piano.wav")});
    main->btnPlayToFile->click();
    auto lit = [piano] {
        return int(std::count_if(piano->LiveNotes.begin(), piano->LiveNotes.end(),
                                 [](uint8_t track) { return track != 0; }));
    };
    // The loudest level (of full scale) each channel's meter showed while the file was written.
    std::map<int, float> channelPeaks;
    auto readChannelMeters = [meters, &channelPeaks] {
        for (int c = 0; c < 64; ++c)
            if (meters->ChnlMap[size_t(c)] != 255 && meters->AllVUMeters[size_t(c)])
                channelPeaks[c] =
                    std::max(channelPeaks[c], meters->AllVUMeters[size_t(c)]->Value(0));
    };
    int most = 0, frames = 0;
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    for (int i = 0; i < 12000 && main->RenderRunning(); ++i) {
        main->ProcessMessagesAndSleep();
        most = std::max(most, lit());
        readChannelMeters();
        if (folder && lit() >= 2 && ++frames == 20) {
            EXPECT_TRUE(piano->grab().save(QString(folder) + "/player-piano-playing.png"));
            EXPECT_TRUE(meters->grab().save(QString(folder) + "/meters-playing.png"));
        }
    }
    ASSERT_FALSE(main->RenderRunning());
    EXPECT_GE(most, 2);
    // Piano, bass and drums each moved their own meter (above -50 dB of full scale).
    EXPECT_EQ(channelPeaks.size(), 3u);
    for (const auto& [channel, peak] : channelPeaks)
        EXPECT_GT(peak, 0.003f) << "CH " << channel;
    Pump();
    EXPECT_EQ(lit(), 0);
}

// Four tracks of the example song (played eight times faster, so the debug build is quick)
// rendered dry by the program and by fluidsynth without its effects: the loudness follows the
// same course.
TEST_F(Render, ExampleSongLoudnessFollowsFluidsynth) {
    if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    if (!HaveTool("sox") || !HaveTool("fluidsynth")) GTEST_SKIP() << "sox or fluidsynth missing";
    const std::string song =
        ExampleSongPart(TempPath("example.mid"), 8, {kPiano, kBass, kFlute, kDrums});
    StartOn(DryArrangement(TempPath("example.t2arr"), song));
    RenderToFile(TempPath("ours.wav"));
    const std::string ref = TempPath("ref.wav");
    test::Run("fluidsynth -ni -R 0 -C 0 -F '" + ref + "' -r 44100 '" + TimGm6mbPath() + "' '" +
              song + "' >/dev/null 2>&1");
    ASSERT_TRUE(FileExists(ref));
    const double r = EnvelopeCorrelation(TempPath("ours.wav"), ref);
    EXPECT_GE(r, 0.8) << r;
}

// The open switches the reverb of every output on with the main reverb's values; an
// arrangement that stores them off renders dry, and the dry sound ends sooner.
TEST_F(Render, ReverbOfTheOpenGivesTheExampleSongALongerTail) {
    if (TimGm6mbPath().empty() || !HaveTool("sox")) GTEST_SKIP() << "TimGM6mb or sox missing";
    const std::string song =
        ExampleSongPart(TempPath("example.mid"), 8, {kPiano, kBass, kDrums}); // quick
    StartOn(song);
    for (int index = -1; index <= 63; ++index)
        ASSERT_TRUE(engine::ReverbSettings(index).Enabled) << index;
    RenderToFile(TempPath("wet.wav"));

    main->Doc.MidiFileName = DryArrangement(TempPath("dry.t2arr"), song);
    ASSERT_EQ(main->OpenFile(true, false), 0);
    for (int index = -1; index <= 63; ++index)
        ASSERT_FALSE(engine::ReverbSettings(index).Enabled) << index;
    RenderToFile(TempPath("dry.wav"));

    // Measured without the DC, which is no sound: an offset must not count as a tail.
    const auto wet = WithoutDc(StereoSamples(TempPath("wet.wav")));
    const auto plain = WithoutDc(StereoSamples(TempPath("dry.wav")));
    ASSERT_FALSE(plain.empty());
    const double wetEnd = SoundEndSeconds(wet, 30), dryEnd = SoundEndSeconds(plain, 30);
    EXPECT_GT(dryEnd, 15.0);
    EXPECT_GT(wetEnd, dryEnd + 0.25) << wetEnd << " s against " << dryEnd << " s";
    // After the last notes the reverb still rings: the last second and a half holds far more.
    auto tail = [](const std::vector<int16_t>& x) {
        const std::vector<double> env = RmsEnvelope(x, x.size() / 8820);
        double sum = 0;
        for (size_t i = env.size() - std::min<size_t>(15, env.size()); i < env.size(); ++i)
            sum += env[i];
        return sum;
    };
    EXPECT_GT(tail(wet), 3 * tail(plain)) << tail(wet) << " against " << tail(plain);
}

// DC, RMS and peak of a file's samples, relative to full scale, and the samples at either
// limit.
struct FileLevels {
    double dc = 0, rms = 0, peak = 0;
    int fullScale = 0;
};

FileLevels LevelsOf(const std::vector<int16_t>& s) {
    FileLevels m;
    double sum = 0, squares = 0;
    for (int16_t x : s) {
        sum += x;
        squares += double(x) * x;
        m.peak = std::max(m.peak, std::abs(double(x)) / 32768);
        m.fullScale += x >= 32767 || x <= -32768;
    }
    const double n = double(std::max<size_t>(s.size(), 1));
    m.dc = sum / n / 32768;
    m.rms = std::sqrt(squares / n) / 32768;
    return m;
}

// As a new user meets it: a first start whose settings file names only the default SoundFont,
// the example song opened from the command line, its open switching the reverb of every output
// on, and "Play to File" answered as the user would (the note about markers confirmed, a WAV
// file chosen; the Synth Rack's speed factor set). The file keeps the level of the same song
// rendered dry: DC within twice the dry one, no sample at full scale, RMS within 6 dB.
TEST_F(Render, PlayToFileOfTheExampleSongKeepsItsLevel) {
    if (TimGm6mbPath().empty() || !HaveTool("sox")) GTEST_SKIP() << "TimGM6mb or sox missing";
    const std::string song = TempPath("example.mid");
    std::filesystem::copy_file(SourcePath("examples/example.mid"), song);
    QuietStart();
    StartProgram({song});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks >= 2; }));
    ws->RenderFactory = EngineRenderFactory();
    for (int index = -1; index <= 63; ++index)
        ASSERT_TRUE(engine::ReverbSettings(index).Enabled) << index;
    // The Synth Rack's speed factor at 16 keeps the debug build quick; the whole song plays.
    auto fast = [] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* speed = qobject_cast<QDoubleSpinBox*>(w);
                speed && speed->objectName() == "edBPM")
                speed->setValue(16);
    };
    fast();
    ui.Answer({mrYes});
    RenderToFile(TempPath("wet.wav"));

    main->Doc.MidiFileName = DryArrangement(TempPath("dry.t2arr"), song);
    ASSERT_EQ(main->OpenFile(true, false), 0);
    fast();
    ui.Answer({mrYes});
    RenderToFile(TempPath("dry.wav"));
    engine::LiveValues().TempoFactor = 1;

    const FileLevels wet = LevelsOf(StereoSamples(TempPath("wet.wav")));
    const FileLevels dry = LevelsOf(StereoSamples(TempPath("dry.wav")));
    ASSERT_GT(dry.rms, 1e-3);
    EXPECT_EQ(wet.fullScale, 0);
    EXPECT_LT(wet.peak, 1.0);
    EXPECT_LE(std::fabs(wet.dc), std::max(2 * std::fabs(dry.dc), 2e-4))
        << wet.dc << " against " << dry.dc;
    EXPECT_NEAR(20 * std::log10(wet.rms / dry.rms), 0, 6) << wet.rms << " against " << dry.rms;
}

TEST_F(Render, NormalisedFileReachesFullScaleAndTheWaitWindowCloses) {
    if (TimGm6mbPath().empty() || !HaveTool("sox")) GTEST_SKIP() << "TimGM6mb or sox missing";
    StartOn(SixteenBars(TempPath("bars.mid")));
    const std::string out = TempPath("loud.wav");
    dialogs.saves.push_back(SaveAudioChoice{.FileName = out, .NormMaxPeak = true});
    main->btnPlayToFile->click();
    ASSERT_TRUE(WaitForEnd());
    ASSERT_TRUE(FileExists(out));
    // The peak of either side (sox's stat measures the mix of both, which a stereo reverb
    // keeps below either side's peak).
    int peak = 0;
    for (int16_t sample : StereoSamples(out))
        peak = std::max(peak, std::abs(int(sample)));
    EXPECT_GT(peak / 32768.0, 0.9);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QProgressDialog*>(w) && w->isVisible());
}

// The render-to-file settings reach the encoder: the chosen file's format, the bit rate of the
// dialog, the meta tags and the ISRC switch with its running number.
TEST_F(Render, PlayToFileWritesTheChosenFormatWithItsTags) {
    if (TimGm6mbPath().empty() || !engine::EncoderAvailable(engine::ofMp3))
        GTEST_SKIP() << "TimGM6mb or libmp3lame missing";
    StartOn(SixteenBars(TempPath("bars.mid")));
    DirectIniFile(SettingsFile()).WriteInteger("ISRC", "Next", 1);
    ws->Output.FileTags.TagArtist = "Ann";
    ws->Output.AddISRC = true;
    ws->Output.IsrcBase = "ABCDE";
    const std::string out = TempPath("bars.mp3");
    dialogs.saves.push_back(SaveAudioChoice{.FileName = out, .BitRateIndex = 0});
    main->btnPlayToFile->click();
    ASSERT_TRUE(WaitForEnd());
    ASSERT_TRUE(FileExists(out));
    EXPECT_EQ(ws->Output.OutputFormat, engine::ofMp3);
    EXPECT_EQ(ws->Output.BitRate, 64);
    const std::vector<uint8_t> bytes = ReadBytes(out);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.substr(0, 3), "ID3");
    EXPECT_NE(text.find("TPE1"), std::string::npos);
    EXPECT_NE(text.find("Ann"), std::string::npos);
    // The file took ISRC number 1 (MP3 files carry no ISRC frame; WMA files do).
    EXPECT_EQ(text.find("ABCDE-"), std::string::npos);
    EXPECT_EQ(DirectIniFile(SettingsFile()).ReadInteger("ISRC", "Next", 0), 2);
    // About 34 s at 64 kbit/s, not the 128 kbit/s of the encoder's default.
    EXPECT_GT(bytes.size(), 200000u);
    EXPECT_LT(bytes.size(), 400000u);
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

// The notification-area transport: play starts the speakers, stop ends them; previous and next
// song only while a list plays, and they stop the song with the direction for the list.
TEST_F(Render, TrayTransportPlaysAndStopsTheSpeakers) {
    if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    StartOn(SixteenBars(TempPath("bars.mid")));
    auto* tray = main->findChild<TrayTransport*>("TrayTransport");
    ASSERT_NE(tray, nullptr);
    auto enabled = [tray] {
        return std::vector<bool>{tray->acPrevSong->isEnabled(), tray->acPlay->isEnabled(),
                                 tray->acStop->isEnabled(), tray->acNextSong->isEnabled()};
    };
    EXPECT_EQ(enabled(), (std::vector<bool>{false, true, false, false}));
    tray->acPlay->trigger();
    ASSERT_TRUE(main->RenderRunning());
    ASSERT_TRUE(WaitFor([&] { return tray->acStop->isEnabled(); }));
    EXPECT_EQ(enabled(), (std::vector<bool>{false, false, true, false}));
    tray->PlayStarted(true);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, false, true, true}));
    tray->acPrevSong->trigger();
    EXPECT_FALSE(main->RenderRunning());
    EXPECT_TRUE(ws->Play.PlayPrev);
    ASSERT_TRUE(WaitFor([&] { return tray->acPlay->isEnabled(); }));
    EXPECT_EQ(enabled(), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(main->btnPlayToLine->text(), "Play to\n&Speakers");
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

// Bars 3-5 of the play range (4 s to 10 s) rendered to a file: the file lasts the range time
// the panel shows, within one block.
TEST_F(Render, PlayRangeOfThreeBarsLastsTheRangeTime) {
    if (TimGm6mbPath().empty() || !HaveTool("sox")) GTEST_SKIP() << "TimGM6mb or sox missing";
    StartOn(SixteenBars(TempPath("bars.mid")));
    auto* panel = main->Windows.Get<TSynthForm>()->findChild<TPlayRangePanel*>();
    ASSERT_NE(panel, nullptr);
    panel->spedBarStart->setValue(3);
    panel->spedBarStop->setValue(6);
    EXPECT_FLOAT_EQ(panel->Range().RangeLengthSec(), 6.0f);
    EXPECT_EQ(Song().PlayRangeStart, 2 * 4 * 480);
    EXPECT_EQ(Song().PlayRangeStop, 5 * 4 * 480);

    const std::string out = TempPath("range.wav");
    RenderToFile(out);
    const double block = double(engine::kBufferSize) / 44100.0;
    EXPECT_NEAR(Stat(out).length, panel->Range().RangeLengthSec(), block);
    EXPECT_TRUE(ui.shown.empty()) << ui.shown.front().text;
}

} // namespace
} // namespace tv::test
