// The DDE server of the running main window, asked through its socket from a thread of its own
// while the window thread works: requests, executes, refusal before start-up, and the start
// failure box.
#include "app_fixture.h"

#include "app/main_window_dde.h"
#include "app/tracks/main_window_mixer.h"
#include "banks/sf2_pool.h"
#include "browser/output_format.h"
#include "core/file_types.h"
#include "core/song.h"
#include "platform/dde_client.h"
#include "platform/file_util.h"
#include "player/mixer_values.h"
#include "player/ui/track_list.h"
#include "player/ui/track_mixer.h"
#include "tests/support/temp_files.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

namespace tv::test {
namespace {

using namespace std::string_literals;

class DdeWindow : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
        QuietStart();
        song = CsvMidi("0, 0, Header, 1, 2, 480\n"
                       "1, 0, Start_track\n1, 0, Title_t, \"Piano\"\n1, 0, Program_c, 0, 0\n"
                       "1, 0, Note_on_c, 0, 60, 100\n1, 960, Note_off_c, 0, 60, 0\n"
                       "1, 960, End_track\n"
                       "2, 0, Start_track\n2, 0, Title_t, \"Drums\"\n"
                       "2, 0, Note_on_c, 9, 36, 100\n2, 240, Note_off_c, 9, 36, 0\n"
                       "2, 960, End_track\n0, 0, End_of_file\n",
                       TempPath("a.mid"));
    }
    // One transaction from a client thread; the window thread handles messages meanwhile.
    std::optional<DdeAnswer> Ask(const std::string& line) {
        std::optional<DdeAnswer> answer;
        std::atomic<bool> done{false};
        std::thread client([&] {
            DdeClient c;
            if (c.Connect(DdeSocketPath())) answer = c.Transact(line, 20000);
            done = true;
        });
        WaitFor([&] { return done.load(); }, 25);
        client.join();
        return answer;
    }
    std::string Status(const std::string& line) {
        const std::optional<DdeAnswer> a = Ask(line);
        return a ? a->Status : "no answer";
    }
    // An execute that starts a render, answered when the render ends: meanwhile runs on a thread
    // of its own with the render once it plays, and ends it.
    std::string StatusOfRender(const std::string& line,
                               const std::function<void(FakeRender&)>& meanwhile) {
        std::thread helper([&] {
            FakeRender* render = nullptr;
            for (int i = 0; i < 2500 && !(render = FakeRender::current); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (render) meanwhile(*render);
        });
        const std::string status = Status(line);
        helper.join();
        return status;
    }
    // A request from the helper's thread.
    static std::optional<DdeAnswer> AskFromHere(const std::string& line) {
        DdeClient c;
        if (!c.Connect(DdeSocketPath())) return std::nullopt;
        return c.Transact(line, 20000);
    }
    // Files no reader can take, named with ext: missing, a pipe with no writer, an endless
    // device, a folder, random bytes and an 8 GB file that holds nothing.
    std::vector<std::string> HostileFiles(const std::string& ext) {
        const std::string pipe = TempPath("pipe" + ext);
        EXPECT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        const std::string folder = TempPath("folder" + ext);
        std::filesystem::create_directory(folder);
        const std::string noise = TempPath("noise" + ext);
        std::ofstream out(noise, std::ios::binary);
        std::mt19937 random(7);
        for (int i = 0; i < 65536; ++i)
            out.put(static_cast<char>(random()));
        out.close();
        const std::string huge = TempPath("huge" + ext);
        std::ofstream{huge};
        std::filesystem::resize_file(huge, std::uintmax_t{8} << 30);
        return {TempPath("missing" + ext), pipe, "/dev/zero", folder, noise, huge};
    }
    std::string song;
};

TEST_F(DdeWindow, RequestsAnswerFromTheOpenSong) {
    StartProgram({song});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 2; }));
    auto answer = Ask("REQUEST Tracks");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Status, "DATA");
    EXPECT_EQ(answer->Data, "2|0, Piano|9, Drums|\0"s);
    answer = Ask("REQUEST Playing");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Data, "N\0"s);
    answer = Ask("REQUEST LoadMidiFile");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Data, song + '\0');
    answer = Ask("REQUEST Nonsense");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Data, "\0\0"s);
    EXPECT_EQ(Status("CONNECT Tonvale LoadMidiFile"), "TRUE");
}

TEST_F(DdeWindow, LoadMidiFileOpensBeforeTheReplyAndAMissingFileIsRefused) {
    StartProgram({song});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 2; }));
    EXPECT_EQ(Status("EXECUTE LoadMidiFile " + TempPath("missing.mid")), "NACK");
    EXPECT_EQ(main->Doc.MidiFileName, song);

    const std::string second = MakeThreeTrackSong(TempPath("second song.mid"));
    main->btnPlayToLine->click(); // playing stops for the load
    ASSERT_TRUE(main->RenderRunning());
    EXPECT_EQ(Status("EXECUTE LoadMidiFile " + second), "FACK");
    EXPECT_EQ(main->Doc.MidiFileName, second);
    EXPECT_EQ(Song().NumTracks, 4);
    EXPECT_FALSE(main->RenderRunning());

    // Changed data are offered for saving first; a cancel keeps the song.
    main->MidiHasChanged(true);
    ui.Answer({mrCancel});
    EXPECT_EQ(Status("EXECUTE LoadMidiFile " + song), "NACK");
    EXPECT_EQ(main->Doc.MidiFileName, second);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"The MIDI data has changed. Save now?"});
    main->MidiHasChanged(false);
}

TEST_F(DdeWindow, PlayToFileRendersBesideTheSongAndIsAnsweredAtTheEnd) {
    StartProgram({song});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 2; }));
    RenderRequest seen;
    std::string output; // the render's file, while it plays
    std::optional<DdeAnswer> playing;
    EXPECT_EQ(StatusOfRender("EXECUTE Play ToFile:*.mp3",
                             [&](FakeRender& render) {
                                 seen = render.request;
                                 output = ws->Output.AudioFileName;
                                 // Requests are answered while the execute waits.
                                 playing = AskFromHere("REQUEST Playing");
                                 render.End();
                             }),
              "FACK");
    EXPECT_TRUE(seen.File);
    EXPECT_FALSE(seen.Line);
    ASSERT_TRUE(playing);
    EXPECT_EQ(playing->Data, "Y\0"s);
    // The MIDI file's name with ".mp3", written as WAV (".wav") when no MP3 encoder is there.
    const StartupState& s = ws->Startup;
    std::string expected = ChangeFileExt(song, ".mp3");
    OutputFormatForFile(expected, {s.HaveLameDll, s.HaveOggDlls, s.HaveFlacDll, s.HaveMacDll,
                                   s.HaveFaacDll, s.HaveWmaCodec});
    EXPECT_EQ(output, expected);
    ASSERT_TRUE(WaitFor([&] { return !main->RenderRunning(); }));

    EXPECT_EQ(StatusOfRender("EXECUTE Play ToBoth",
                             [&](FakeRender& render) {
                                 seen = render.request;
                                 output = ws->Output.AudioFileName;
                                 render.End();
                             }),
              "FACK");
    EXPECT_TRUE(seen.File);
    EXPECT_TRUE(seen.Line);
    EXPECT_EQ(output, ChangeFileExt(song, ".wav"));
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(DdeWindow, ARenderThatFailsIsAnsweredNotProcessedWithoutABox) {
    StartProgram({song});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 2; }));
    EXPECT_EQ(StatusOfRender("EXECUTE Play ToFile",
                             [](FakeRender& render) {
                                 render.Fail("Render stopped: tvt_hang stopped responding");
                             }),
              "NACK");
    EXPECT_TRUE(ui.Texts().empty()) << ui.Texts()[0];
    ASSERT_TRUE(WaitFor([&] { return !main->RenderRunning(); }));
}

// A remote value shows in the mixer as the mixer's own edit does: its kind, the strip's field
// and bar, and the arrangement's change mark.
TEST_F(DdeWindow, MixerValuesInRangeReachTheTrackAndTheMixer) {
    StartProgram({song});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 2; }));
    MainWindowMixer& mixer = MixerOf(*main);
    const QString title = main->windowTitle();
    ASSERT_FALSE(main->Doc.ArrChanged);
    EXPECT_EQ(Status("EXECUTE SetVolume 2:254"), "FACK");
    EXPECT_EQ(Song().TrackInfo[2].NewVol, 254);
    EXPECT_EQ(main->GetTrackForRow(main->TrackInfoGrid->CurrentGridRow()), 2);
    EXPECT_EQ(mixer.Kind(), MixerKind::Volume);
    ASSERT_NE(mixer.Panel->Strip(2), nullptr);
    EXPECT_EQ(mixer.Panel->Strip(2)->MixEditStd->text().toStdString(),
              MixerText(MixerKind::Volume, 254));
    EXPECT_EQ(mixer.Panel->Strip(2)->TrackBar->value(), 254);
    EXPECT_TRUE(main->Doc.ArrChanged);
    EXPECT_NE(main->windowTitle(), title);
    EXPECT_EQ(Status("EXECUTE SetVolume 2:255"), "FACK"); // acknowledged, ignored
    EXPECT_EQ(Status("EXECUTE SetVolume 3:100"), "FACK"); // no track 3
    EXPECT_EQ(Song().TrackInfo[2].NewVol, 254);
    EXPECT_EQ(Status("EXECUTE SetPan 1:-64"), "FACK");
    EXPECT_EQ(Song().TrackInfo[1].NewPan, -64);
    EXPECT_EQ(mixer.Kind(), MixerKind::Pan);
    EXPECT_EQ(mixer.Panel->Strip(1)->MixEditStd->text().toStdString(),
              MixerText(MixerKind::Pan, -64));
    EXPECT_EQ(mixer.Panel->Strip(1)->TrackBar->value(), -64);
}

TEST_F(DdeWindow, SetPresetAssignsEveryTrackOfTheChannel) {
    const std::string bank = TempPath("GM.sf2");
    std::filesystem::copy_file(TimGm6mbPath(), bank);
    StartProgram({song});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 2; }));
    EXPECT_EQ(Status("EXECUTE SetPreset 0:" + bank + ":0:5"), "FACK");
    const TProgsRec& piano = Song().TrackInfo[1].Progs.at(0);
    ASSERT_NE(piano.Sf2, nullptr);
    EXPECT_EQ(piano.Sf2->FileName, bank);
    EXPECT_EQ(piano.ArrBank, 0);
    EXPECT_EQ(piano.ArrPreset, 5);
    EXPECT_NE(Song().TrackInfo[2].Progs.at(0).Sf2->FileName, bank); // channel 9 keeps its own

    // A sound file that is not there or cannot be read is answered NACK without a box, and
    // changes no track; a pipe with no writer or an endless device is never waited on.
    for (const std::string& bad : HostileFiles(".sf2")) {
        EXPECT_EQ(Status("EXECUTE SetPreset 0:\"" + bad + "\":0:7"), "NACK") << bad;
        EXPECT_EQ(Song().TrackInfo[1].Progs.at(0).Sf2->FileName, bank) << bad;
        EXPECT_EQ(Song().TrackInfo[1].Progs.at(0).ArrPreset, 5) << bad;
        EXPECT_TRUE(ui.Texts().empty()) << bad << ": " << ui.Texts().at(0);
    }
    EXPECT_EQ(Status("REQUEST Playing"), "DATA");
}

// A song file that cannot be read is answered NACK without a box, and the others are still
// answered.
TEST_F(DdeWindow, LoadMidiFileOfAnUnreadableFileIsRefusedWithoutABox) {
    StartProgram({song});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 2; }));
    for (const std::string& bad : HostileFiles(".mid")) {
        EXPECT_EQ(Status("EXECUTE LoadMidiFile " + bad), "NACK") << bad;
        EXPECT_TRUE(ui.Texts().empty()) << bad << ": " << ui.Texts().at(0);
        EXPECT_EQ(Status("REQUEST Playing"), "DATA") << bad;
    }
}

TEST_F(DdeWindow, EverythingIsRefusedBeforeStartUp) {
    main = std::make_unique<TMainForm>(*ws);
    main->FormCreate(); // the server exists; the window has not shown yet
    ASSERT_TRUE(main->Dde);
    EXPECT_EQ(Status("REQUEST Playing"), "NODATA");
    EXPECT_EQ(Status("EXECUTE Play ToSpeakers"), "NACK");
    EXPECT_EQ(Status("CONNECT Tonvale Play"), "TRUE");
    main->show();
    ASSERT_TRUE(WaitFor([&] { return main->StartupDone; }));
    EXPECT_EQ(Status("REQUEST Playing"), "DATA");
    // The close removes the server.
    main->close();
    EXPECT_FALSE(main->Dde);
    DdeClient client;
    EXPECT_FALSE(client.Connect(DdeSocketPath()));
}

TEST_F(DdeWindow, ATakenSocketShowsTheFailureAndTheProgramRuns) {
    class Silent : public DdeService {
        std::optional<std::string> Request(const std::string&) override { return {}; }
        bool Execute(const std::string&, const std::string&) override { return false; }
    } silent;
    DdeServer other(silent);
    ASSERT_TRUE(other.Start());
    StartProgram({song});
    EXPECT_FALSE(main->Dde);
    EXPECT_EQ(ui.Texts().at(0), "DdeInitialize failed");
    EXPECT_TRUE(WaitFor([] { return Song().NumTracks == 2; }));
}

} // namespace
} // namespace tv::test
