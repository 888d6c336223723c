// Batch variations rendered by worker processes: the worker's file equals the main window's
// render of the same variation byte for byte, a stop leaves the finished files and nothing
// else, a worker killed mid-render fails only its variation, and a song on a MIDI output port
// goes back to the one-at-a-time render.
#include "app_fixture.h"

#include "app/hosts/app_engine_host.h"
#include "app/hosts/batch_worker_pool.h"
#include "app/startup/system_probes.h"
#include "core/song.h"
#include "platform/file_util.h"
#include "tests/support/temp_files.h"
#include "tests/support/tool_run.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>

namespace tv::test {
namespace {

namespace fs = std::filesystem;
// SetUp skips the tests when this file is absent. Arrangement writes the path into each
// arrangement, so one song draws on two sound fonts at once.
constexpr const char* kFluid = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

// What the pool reported, by variation.
struct PoolLog {
    // A missing key means the variation never reported an end. Reading it with [] adds an empty
    // text, which looks like success, so check count() or size() before trusting an empty error.
    std::map<int, QString> finished; // variation -> error ("" when rendered)
    std::map<int, QString> oneAtATime;
    std::vector<int> started;
    std::vector<int> progress;
    // Set by the pool's last signal. RunPool waits for it together with Running() turning false.
    bool ended = false;

    // The lambdas keep this log's address and stay connected as long as the pool exists. The log
    // must therefore not be copied or moved, and the pool has to be done before the log goes out
    // of scope.
    explicit PoolLog(BatchWorkerPool& pool) {
        QObject::connect(&pool, &BatchWorkerPool::variationStarted,
                         [this](int v) { started.push_back(v); });
        QObject::connect(&pool, &BatchWorkerPool::progressChanged,
                         [this](int p) { progress.push_back(p); });
        QObject::connect(&pool, &BatchWorkerPool::variationFinished,
                         [this](int v, const QString& e) { finished[v] = e; });
        QObject::connect(&pool, &BatchWorkerPool::variationNeedsOneAtATime,
                         [this](int v, const QString& why) { oneAtATime[v] = why; });
        QObject::connect(&pool, &BatchWorkerPool::finished, [this] { ended = true; });
    }
};

// What renders left in a folder besides finished files: the workers' hidden folders and the
// file writers' part files.
std::vector<std::string> Unfinished(const std::string& folder) {
    std::vector<std::string> left;
    // Only the top level is listed. A worker's hidden folder counts as one entry by its own name,
    // whatever it holds.
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".") || name.ends_with(".part")) left.push_back(entry.path());
    }
    return left;
}

// A song of `bars` bars at 120 beats per minute: quarter notes on channels 0 and 1, a kick
// on channel 9, one track each after the conductor track.
std::string Bars(const std::string& path, int bars) {
    // 480 ticks make a quarter note and 500000 microseconds is its length, so a bar of four beats
    // is 1920 ticks or 2 seconds.
    std::string csv = "0, 0, Header, 1, 4, 480\n1, 0, Start_track\n1, 0, Tempo, 500000\n"
                      "1, 0, End_track\n";
    // The two arrays are read in step: channel 0 plays key 64, channel 1 key 40 and channel 9 key
    // 36. Track numbers start at 2 because the conductor track is 1.
    const int channels[] = {0, 1, 9}, keys[] = {64, 40, 36};
    for (int t = 0; t < 3; ++t) {
        const std::string track = std::to_string(t + 2);
        csv += track + ", 0, Start_track\n";
        for (int beat = 0; beat < bars * 4; ++beat) {
            const std::string ch = std::to_string(channels[t]), key = std::to_string(keys[t]);
            // Each note stops 80 ticks before the next beat: beat 1 sounds from 480 to 880 and
            // beat 2 begins at 960. The same key is thus released before it is struck again.
            csv += track + ", " + std::to_string(beat * 480) + ", Note_on_c, " + ch + ", " + key +
                   ", 100\n";
            csv += track + ", " + std::to_string(beat * 480 + 400) + ", Note_off_c, " + ch + ", " +
                   key + ", 0\n";
        }
        // The track ends on the bar line, not at the last note. With 2 bars the last release is at
        // 7 * 480 + 400 = 3760 and the end at 3840, which keeps the song at whole bars.
        csv += track + ", " + std::to_string(bars * 1920) + ", End_track\n";
    }
    return CsvMidi(csv + "0, 0, End_of_file\n", path);
}

// The usual order in a test is: write songs and arrangements, StartOn one of them, build the
// items, then start the pool with Setup and wait in RunPool. A variation's number in the log is
// its index in the item list.
class BatchWorker : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        if (TimGm6mbPath().empty() || !FileExists(kFluid) || !HaveTool("csvmidi"))
            GTEST_SKIP() << "TimGM6mb, FluidR3_GM or csvmidi missing";
        out = TempPath("renders/");
        fs::create_directories(out);
    }

    // Starts the program on the file with the engine's render behind the play requests.
    void StartOn(const std::string& file) {
        QuietStart();
        StartProgram({file});
        // The conductor track counts too, so three played tracks make 4 and the instruments are
        // tracks 2 to 4. A failed assertion here leaves only this helper; the calling test goes
        // on.
        ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
        ws->RenderFactory = EngineRenderFactory();
    }

    // An arrangement of the song giving track 2 FluidR3_GM's piano; the rest keep TimGM6mb.
    std::string Arrangement(const std::string& song, const std::string& extra = {}) {
        const std::string arr = TempPath(fs::path(song).stem().string() + ".t2arr");
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // its path is returned. The extra text lands in the [Arrangement] section and must consist
        // of whole lines.
        std::ofstream(arr) << "[File]\nVersion=2502\n[Arrangement]\nMidi file=" << song
                           << "\nTrack 2 Sf2 Prog=" << kFluid << ">0:0\n"
                           << extra;
        return arr;
    }

    // The core count is given by the test instead of read from the machine, so the expected number
    // of workers does not depend on where the test runs. The settings file and default sound font
    // are the main window's own; with another font the byte comparison could not hold.
    BatchPoolSetup Setup(int cores) const {
        BatchPoolSetup s;
        s.WorkerProgram = TONVALE_BATCH_WORKER;
        s.SettingsFile = QString::fromStdString(SettingsFile());
        s.DefSf2File = QString::fromStdString(ws->Program.DefSf2FileName);
        s.Machine = {cores, 0, 0, true};
        return s;
    }

    static BatchWorkItem Item(const std::string& arr, const std::string& output,
                              std::vector<int> volumes) {
        BatchWorkItem item;
        item.SongPath = arr;
        item.ArrPath = arr;
        item.OutputPath = output;
        // The first volume belongs to track 2. A volume of 0 means the track is left out and gets
        // 100 as a filler: {100, 50, 0} plays track 2 at 100 and track 3 at 50, and silences track
        // 4.
        for (int j = 0; j < int(volumes.size()); ++j)
            item.Tracks.push_back(
                {j + 2, volumes[size_t(j)] != 0, volumes[size_t(j)] ? volumes[size_t(j)] : 100});
        return item;
    }

    // The main window's render of the variation, as the one-at-a-time path makes it.
    void MainWindowRender(const BatchWorkItem& item, const std::string& file) {
        // The changes stay in the open song, so a later render starts from the earlier mix. An
        // item has to list every instrument track to undo it: after {100, 50, 0}, the item {100,
        // 100, 100} turns track 4 back on and lifts track 3 again.
        for (const BatchTrackVolume& t : item.Tracks) {
            TrackInfoRec& track = Song().TrackInfo[size_t(t.Track)];
            track.Play = t.Play;
            if (t.Play) track.NewVol = uint16_t(t.NewVol);
        }
        RenderToFile(file);
    }

    // Both conditions are needed for a settled folder: the signal tells that the job is over,
    // Running() that the pool no longer holds workers. On a timeout it returns false and the
    // caller's assertion stops the test.
    bool RunPool(BatchWorkerPool& pool, const PoolLog& log, int seconds = 300) {
        return WaitFor([&] { return log.ended && !pool.Running(); }, seconds);
    }

    std::string out;
};

TEST_F(BatchWorker, WorkerFilesEqualTheMainWindowsRenderByteForByte) {
    const std::string arr = Arrangement(MakeThreeTrackSong(TempPath("three.mid")));
    StartOn(arr);
    const BatchWorkItem mixed = Item(arr, out + "three_Mixed.wav", {100, 50, 0});
    const BatchWorkItem full = Item(arr, out + "three_Full.wav", {100, 100, 100});
    // The reference files go outside the output folder, so they can't be mistaken for a worker's
    // file or turn up in the check for leftovers.
    MainWindowRender(mixed, TempPath("main_mixed.wav"));
    MainWindowRender(full, TempPath("main_full.wav"));

    std::vector<BatchWorkItem> items{mixed, full};
    StartupState encoders;
    ProbeEncoderLibraries(encoders);
    // The coded variation joins the job only where the LAME library is found; without it the test
    // still compares the two wave files.
    const bool mp3 = encoders.HaveLameDll;
    if (mp3) {
        BatchWorkItem coded = Item(arr, out + "three_Mixed.mp3", {100, 50, 0});
        coded.OutputFormat = 1;
        // The ISRC counter goes up in the worker's own copy of the settings, never in the file.
        coded.IsrcBase = "GBABC26";
        coded.IsrcNumber = 7;
        items.push_back(coded);
    }
    // Read after the main window's renders and right before the pool starts, so a difference
    // afterwards can only come from the job's own run.
    const std::vector<uint8_t> settings = ReadBytes(SettingsFile());
    BatchWorkerPool pool;
    PoolLog log(pool);
    ASSERT_TRUE(pool.Start(Setup(2), items));
    EXPECT_EQ(pool.WorkerCount(), 2);
    ASSERT_TRUE(RunPool(pool, log));
    EXPECT_EQ(ReadBytes(SettingsFile()), settings);

    // The count comes first because the loop below would pass on an empty log.
    ASSERT_EQ(log.finished.size(), items.size());
    for (const auto& [variation, error] : log.finished)
        EXPECT_TRUE(error.isEmpty()) << variation << ": " << error.toStdString();
    EXPECT_EQ(ReadBytes(out + "three_Mixed.wav"), ReadBytes(TempPath("main_mixed.wav")));
    EXPECT_EQ(ReadBytes(out + "three_Full.wav"), ReadBytes(TempPath("main_full.wav")));
    // The two mixes have to differ, or the equalities above would also hold for workers that
    // ignore the volumes.
    EXPECT_NE(ReadBytes(out + "three_Mixed.wav"), ReadBytes(out + "three_Full.wav"));
    if (mp3) {
        // The error output is merged into the result, so a file ffprobe can't read fails the
        // comparison with its message shown.
        const std::string probe =
            test::Run("ffprobe -v error -show_entries stream=codec_name -of csv=p=0 '" + out +
                      "three_Mixed.mp3' 2>&1");
        EXPECT_EQ(probe, "mp3\n");
    }
    EXPECT_TRUE(Unfinished(out).empty());
    EXPECT_FALSE(log.progress.empty());
}

// The example job's two songs, each in the scheme's two variations, numbered through the job:
// four files under those names, each as long as its song and the render's short tail.
TEST_F(BatchWorker, ExampleJobOverTwoSongsGivesFourFilesOfTheSongsLengths) {
    if (!HaveTool("sox")) GTEST_SKIP() << "sox missing";
    const std::string intro = Arrangement(Bars(TempPath("Intro.mid"), 2));
    const std::string live = Arrangement(Bars(TempPath("Live.mid"), 4));
    // Only the first song is opened in the main window. The files of the second one show that
    // workers load a song from the item's path.
    StartOn(intro);
    const std::vector<BatchWorkItem> items{
        Item(intro, out + "Intro_01_Demo_All.wav", {100, 100, 100}),
        Item(intro, out + "Intro_02_Demo_NoDrums.wav", {100, 100, 0}),
        Item(live, out + "Live_03_Demo_All.wav", {100, 100, 100}),
        Item(live, out + "Live_04_Demo_NoDrums.wav", {100, 100, 0}),
    };
    BatchWorkerPool pool;
    PoolLog log(pool);
    ASSERT_TRUE(pool.Start(Setup(2), items));
    ASSERT_TRUE(RunPool(pool, log));
    ASSERT_EQ(log.finished.size(), 4u);
    const double songSeconds[] = {4, 4, 8, 8}; // two bars at 120 beats per minute, and four
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(items[i].OutputPath);
        EXPECT_TRUE(log.finished[int(i)].isEmpty()) << log.finished[int(i)].toStdString();
        const double seconds = std::stod(test::Run("sox --i -D '" + items[i].OutputPath + "'"));
        // The accepted ranges are 4 to 7 seconds for the short song and 8 to 11 for the long one.
        // They do not overlap, so a file rendered from the wrong song fails.
        EXPECT_GE(seconds, songSeconds[i]);
        EXPECT_LE(seconds, songSeconds[i] + 3);
    }
    EXPECT_TRUE(Unfinished(out).empty());
}

TEST_F(BatchWorker, StopKeepsFinishedFilesAndLeavesNothingUnderUnfinishedNames) {
    const std::string shortArr = Arrangement(MakeThreeTrackSong(TempPath("short.mid")));
    // 600 bars last 1200 seconds, long enough that the render is still under way when the stop
    // comes.
    const std::string longArr = Arrangement(Bars(TempPath("long.mid"), 600));
    StartOn(shortArr);
    const std::vector<BatchWorkItem> items{
        Item(shortArr, out + "short_1.wav", {100, 100, 100}),
        Item(longArr, out + "long_1.wav", {100, 100, 100}),
        Item(longArr, out + "long_2.wav", {100, 100, 100}),
        Item(longArr, out + "long_3.wav", {100, 100, 100}),
    };
    BatchWorkerPool pool;
    PoolLog log(pool);
    ASSERT_TRUE(pool.Start(Setup(2), items));
    // The short song is done and the long one is being written.
    ASSERT_TRUE(WaitFor([&] { return log.finished.count(0) && log.started.size() >= 3; }, 120));
    ASSERT_TRUE(WaitFor([&] { return !Unfinished(out).empty(); }, 60));
    pool.Stop();
    // Stop() only asks the workers to end. The pool counts as running until they have, so callers
    // must wait before they look at the folder.
    EXPECT_TRUE(pool.Running()) << "closing stays refused until the workers end";
    ASSERT_TRUE(RunPool(pool, log, 30));

    EXPECT_TRUE(log.finished[0].isEmpty());
    EXPECT_TRUE(FileExists(out + "short_1.wav"));
    EXPECT_EQ(log.finished.count(3), 0u) << "no variation starts after the stop";
    for (const char* name : {"long_1.wav", "long_2.wav", "long_3.wav"})
        EXPECT_FALSE(FileExists(out + name)) << name;
    EXPECT_TRUE(Unfinished(out).empty());
}

TEST_F(BatchWorker, KilledWorkerFailsItsVariationAndTheOthersComplete) {
    const std::string shortArr = Arrangement(MakeThreeTrackSong(TempPath("short.mid")));
    const std::string longArr = Arrangement(Bars(TempPath("long.mid"), 600));
    StartOn(shortArr);
    // The long song comes first so that the kill falls into its render, while the two short ones
    // show that the job goes on with a worker lost.
    const std::vector<BatchWorkItem> items{
        Item(longArr, out + "long.wav", {100, 100, 100}),
        Item(shortArr, out + "short_1.wav", {100, 100, 100}),
        Item(shortArr, out + "short_2.wav", {100, 50, 0}),
    };
    BatchWorkerPool pool;
    PoolLog log(pool);
    ASSERT_TRUE(pool.Start(Setup(2), items));
    ASSERT_TRUE(WaitFor([&] { return !Unfinished(out).empty(); }, 120));
    const qint64 pid = pool.WorkerPid(0);
    // kill() treats 0 as the caller's own process group and negative numbers as groups too, so a
    // missing worker must stop the test here, before the signal is sent.
    ASSERT_GT(pid, 0);
    ::kill(pid_t(pid), SIGKILL);
    ASSERT_TRUE(RunPool(pool, log));

    ASSERT_EQ(log.finished.size(), 3u);
    EXPECT_FALSE(log.finished[0].isEmpty());
    EXPECT_TRUE(log.finished[1].isEmpty()) << log.finished[1].toStdString();
    EXPECT_TRUE(log.finished[2].isEmpty()) << log.finished[2].toStdString();
    EXPECT_FALSE(FileExists(out + "long.wav"));
    EXPECT_TRUE(FileExists(out + "short_1.wav"));
    EXPECT_TRUE(FileExists(out + "short_2.wav"));
    // SIGKILL gives a process no chance to tidy up, so an empty folder here means the dead
    // worker's leftovers were removed from outside it.
    EXPECT_TRUE(Unfinished(out).empty());
}

TEST_F(BatchWorker, SongOnAMidiOutputPortGoesOneAtATimeAndBadSongsFailAlone) {
    const std::string song = MakeThreeTrackSong(TempPath("three.mid"));
    const std::string arr = Arrangement(song);
    const std::string port =
        Arrangement(MakeThreeTrackSong(TempPath("ported.mid")), "Track 3 MIDIOutPort=Synth\n");
    StartOn(arr);
    // The file begins with the tag of a MIDI file and then breaks off into nonsense, so it exists
    // and opens but can't be loaded. The missing song below covers a path with no file at all.
    std::ofstream(TempPath("broken.mid")) << "MThd garbage";
    const std::vector<BatchWorkItem> items{
        Item(port, out + "ported.wav", {100, 100, 100}),
        Item(TempPath("broken.mid"), out + "broken.wav", {100, 100, 100}),
        Item(TempPath("missing.mid"), out + "missing.wav", {100, 100, 100}),
        Item(arr, out + "three.wav", {100, 100, 100}),
    };
    BatchWorkerPool pool;
    PoolLog log(pool);
    ASSERT_TRUE(pool.Start(Setup(2), items));
    ASSERT_TRUE(RunPool(pool, log));

    // A song for the one-at-a-time render is reported here with its reason, not as a failed
    // variation.
    ASSERT_EQ(log.oneAtATime.count(0), 1u);
    EXPECT_EQ(log.oneAtATime[0].toStdString(), "the song has tracks on MIDI output ports");
    EXPECT_FALSE(log.finished[1].isEmpty());
    EXPECT_FALSE(log.finished[2].isEmpty());
    EXPECT_TRUE(log.finished[3].isEmpty()) << log.finished[3].toStdString();
    EXPECT_TRUE(FileExists(out + "three.wav"));
    for (const char* name : {"ported.wav", "broken.wav", "missing.wav"})
        EXPECT_FALSE(FileExists(out + name)) << name;
}

TEST_F(BatchWorker, JobsThatCannotGoToWorkersSayWhy) {
    QuietStart();
    StartProgram();
    BatchPoolSetup s = Setup(8);
    EXPECT_EQ(BatchParallelRefusal(s, 1), "a job of one variation");
    EXPECT_EQ(BatchParallelRefusal(s, 2), "");
    // 32 << 20 is 32 MB, half of what one render is taken to need. The setup is made anew below so
    // that this figure does not affect the next answers.
    s.Machine.MemAvailable = 32 << 20; // below one render's 64 MB
    EXPECT_EQ(BatchParallelRefusal(s, 2), "not enough memory for a worker");
    s = Setup(1);
    EXPECT_EQ(BatchParallelRefusal(s, 2), "one processor core");
    s = Setup(8);
    s.WorkerProgram = QString::fromStdString(TempPath("nowhere/tonvale-batch-worker"));
    EXPECT_TRUE(BatchParallelRefusal(s, 2).startsWith("the worker program"));

    // Started anyway, every variation goes back to the one-at-a-time render.
    s.Machine.Cores = 2;
    BatchWorkerPool pool;
    PoolLog log(pool);
    // All three items share one output name, which is harmless because nothing gets rendered. The
    // empty volume list leaves them without tracks.
    const std::vector<BatchWorkItem> items(3, Item(TempPath("a.mid"), out + "a.wav", {}));
    ASSERT_TRUE(pool.Start(s, items));
    ASSERT_TRUE(RunPool(pool, log, 10));
    EXPECT_TRUE(log.finished.empty());
    ASSERT_EQ(log.oneAtATime.size(), 3u);
    EXPECT_EQ(log.oneAtATime[2].toStdString(), "no worker could start");
}

} // namespace
} // namespace tv::test
