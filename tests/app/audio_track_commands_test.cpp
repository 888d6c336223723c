// Audio tracks and recording in the main window, with scripted boxes, a scripted file prompt
// and audio inputs the test feeds: new and changed audio tracks, the rate question, arming,
// the input, and the buffers a recording render stores into the armed track's file.
#include "app_fixture.h"
#include "example_render_fixture.h"

#include "app/hosts/app_engine_host.h"
#include "app/tracks/audio_track_commands.h"
#include "core/layer_tracks.h"
#include "core/song.h"
#include "engine/output/render_output_host.h"
#include "engine/render/render_extras.h"
#include "engine/render_globals.h"
#include "platform/audio_null.h"
#include "player/track_texts.h"
#include "player/ui/track_list.h"
#include "tests/support/silent_wav.h"
#include "tests/support/source_tree.h"
#include "tests/support/temp_files.h"
#include "tests/support/tool_run.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>

#include <chrono>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <thread>

namespace tv::test {
namespace {

TrackInfoRec& T(int t) {
    return Song().TrackInfo[size_t(t)];
}

// The audio inputs the program opens, fed by the test as a sound card would. A feed reaches
// the input opened last while it runs; closing waits for a feed in progress.
class TestInputs {
public:
    engine::AudioInFactory Factory() {
        return
            [this]() -> std::unique_ptr<AudioInDevice> { return std::make_unique<Device>(*this); };
    }
    bool Feed(const std::vector<uint8_t>& bytes) {
        std::lock_guard lock(mutex_);
        if (!current_ || !current_->running) return false;
        current_->NullAudioInDevice::Feed(bytes.data(), bytes.size());
        return true;
    }
    // A render's input stores through the window thread, which must not wait for this feed.
    bool FeedFromOtherThread(const std::vector<uint8_t>& bytes) {
        bool fed = false;
        std::thread([&] { fed = Feed(bytes); }).join();
        return fed;
    }
    bool Running() {
        std::lock_guard lock(mutex_);
        return current_ && current_->running;
    }
    int Opened() {
        std::lock_guard lock(mutex_);
        return opened_;
    }
    AudioInFormat LastFormat() {
        std::lock_guard lock(mutex_);
        return format_;
    }
    bool failOpen = false;

private:
    struct Device : NullAudioInDevice {
        explicit Device(TestInputs& o) : owner(o) {}
        ~Device() override {
            std::lock_guard lock(owner.mutex_);
            if (owner.current_ == this) owner.current_ = nullptr;
        }
        int Open(const AudioInFormat& format, AudioPush& push) override {
            if (owner.failOpen) return 3;
            std::lock_guard lock(owner.mutex_);
            owner.current_ = this;
            owner.format_ = format;
            ++owner.opened_;
            return NullAudioInDevice::Open(format, push);
        }
        int Start() override {
            std::lock_guard lock(owner.mutex_);
            running = true;
            return NullAudioInDevice::Start();
        }
        void Stop() override {
            std::lock_guard lock(owner.mutex_);
            running = false;
            NullAudioInDevice::Stop();
        }
        void Close() override {
            std::lock_guard lock(owner.mutex_);
            running = false;
            NullAudioInDevice::Close();
        }
        TestInputs& owner;
        bool running = false;
    };
    std::mutex mutex_;
    Device* current_ = nullptr;
    int opened_ = 0;
    AudioInFormat format_;
};

// Frames whose left samples are all `left` and right samples all -32768.
std::vector<uint8_t> Frames(size_t bytes, int16_t left) {
    std::vector<uint8_t> b(bytes);
    for (size_t i = 0; i + 4 <= bytes; i += 4) {
        b[i] = uint8_t(uint16_t(left)), b[i + 1] = uint8_t(uint16_t(left) >> 8);
        b[i + 2] = 0x00, b[i + 3] = 0x80;
    }
    return b;
}

// What the audio-track tests share: the inputs, the scripted file prompt and the marks.
class AudioTracks {
protected:
    void Install(TMainForm& main) {
        engine::RecordingInput() = inputs.Factory();
        Commands(main).SelectAudioFile = [this](std::string& name) {
            prompts.push_back(name);
            if (chosen.empty()) return false;
            name = chosen.front();
            chosen.pop_front();
            return true;
        };
    }
    static void Uninstall() {
        engine::RecordingInput() = [] { return std::make_unique<NullAudioInDevice>(); };
        for (int t = 1; t <= 255; ++t)
            FreeAudioData(T(t));
    }
    static AudioTrackCommands& Commands(TMainForm& main) { return AudioTrackCommandsOf(main); }
    static bool Shown(const QLabel* mark) { return mark && !mark->isHidden(); }

    TestInputs inputs;
    std::deque<std::string> chosen;
    std::vector<std::string> prompts; // the name each prompt started from
};

// Two MIDI tracks (channels 0 and 1) in a shown main window; no render.
class AudioTrackCommandsTest : public AppTest, protected AudioTracks {
protected:
    void SetUp() override {
        AppTest::SetUp();
        for (int t = 1; t <= 2; ++t) {
            DefaultTrack(t);
            T(t).MidiChnl = T(t).DefMidiChnl = int8_t(t - 1);
            T(t).Progs.assign(1, TProgsRec{});
            T(t).numProgs = 1;
        }
        Song().NumMidiTracks = Song().NumTracks = 2;
        Song().MidiIO = std::make_unique<TMidiIO>();
        main = std::make_unique<TMainForm>(*ws);
        main->StartupDone = true;
        main->Doc.MidiFileName = "song.mid";
        main->Doc.HasArrangement = true;
        main->resize(1100, 700);
        main->show();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier);
        QApplication::sendEvent(main.get(), &press);
        main->TrackInfoGrid->Rebuild();
        Install(*main);
        Pump();
    }
    void TearDown() override {
        main.reset();
        Uninstall();
        for (int t = 1; t <= 255; ++t)
            DefaultTrack(t);
        Song().NumTracks = Song().NumMidiTracks = 0;
        AppTest::TearDown();
    }
    AudioTrackCommands& Commands() { return AudioTracks::Commands(*main); }
    void Focus(int t) {
        for (int i = 1; i <= Song().NumTracks; ++i)
            T(i).Selected = i == t;
        main->SetTracksInfoGridRow(t);
    }
    QString Name(int t) { return main->TrackInfoGrid->CellText(T(t).GridRow, colName); }
};

TEST_F(AudioTrackCommandsTest, CommandsSitOnTheTracksMenuWithTheirKeys) {
    const struct {
        QAction* action;
        const char* caption;
        const char* keys;
    } items[] = {{Commands().NewAudioTrack1, "New audio track", "Ctrl+F8"},
                 {Commands().ChangeAudioTrack1, "Change audio track", "Shift+F8"},
                 {Commands().ArmForRecording1, "Arm for recording", "Ctrl+R"}};
    for (const auto& item : items) {
        ASSERT_NE(item.action, nullptr);
        EXPECT_EQ(item.action->text(), item.caption);
        EXPECT_EQ(item.action->shortcut(), QKeySequence(item.keys));
        EXPECT_TRUE(main->MenuOf("&Tracks")->actions().contains(item.action));
    }
}

TEST_F(AudioTrackCommandsTest, NewNameMakesAnArmedRecordingTrack) {
    const std::string take = TempPath("take");
    chosen = {take};
    Commands().NewAudioTrack1->trigger();
    ASSERT_EQ(Song().NumTracks, 3);
    EXPECT_EQ(prompts, std::vector<std::string>{""});
    const AudioTrackRec* a = T(3).AudioData;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->FileName, take + ".wav");
    EXPECT_EQ(a->SampleRate, 44100);
    EXPECT_EQ(a->Bits, 16);
    EXPECT_EQ(a->Chnls, 2);
    EXPECT_EQ(a->NumSmpls, 0);
    EXPECT_EQ(T(3).MidiChnl, 32); // the first layer channel
    EXPECT_EQ(T(3).DefMidiChnl, 32);
    EXPECT_TRUE(T(3).Play && T(3).Active && !T(3).Muted);
    EXPECT_EQ(Name(3), "take.wav");
    EXPECT_EQ(main->GetFocusedTrack(), 3);
    EXPECT_TRUE(main->Doc.ArrChanged);
    // Nothing was armed: the new recording is, and it listens.
    EXPECT_EQ(ws->Play.ArmedTrack, 3);
    ASSERT_NE(Commands().Input(), nullptr);
    EXPECT_TRUE(inputs.Running());
    const AudioInFormat f = inputs.LastFormat();
    EXPECT_EQ(f.sampleRate, 44100u);
    EXPECT_EQ(f.channels, 2);
    EXPECT_EQ(f.bits, 16);
    EXPECT_TRUE(Shown(Commands().imArmRecord));
    EXPECT_FALSE(Shown(Commands().imRecording));
    EXPECT_TRUE(ui.shown.empty());

    // A second new recording leaves the arm where it is; another extension gets ".wav".
    chosen = {take + ".mp3"};
    Commands().NewAudioTrack1Click();
    ASSERT_EQ(Song().NumTracks, 4);
    EXPECT_EQ(T(4).AudioData->FileName, take + ".mp3.wav");
    EXPECT_EQ(T(4).MidiChnl, 33);
    EXPECT_EQ(Name(4), "take.mp3.wav");
    EXPECT_EQ(ws->Play.ArmedTrack, 3);
    EXPECT_EQ(inputs.Opened(), 1);

    // A cancelled prompt adds nothing.
    Commands().NewAudioTrack1Click();
    EXPECT_EQ(Song().NumTracks, 4);
}

TEST_F(AudioTrackCommandsTest, RateQuestionBothWays) {
    const std::string wav = TempPath("in48.wav");
    WriteSilentWav(wav, 48000, 2, 16, 4800);
    const std::vector<std::string> refused = {
        "The audio file has a sample rate (48000) different from the current arrangement rate "
        "(44100).\nDo you want to change the arrangement rate?",
        "Could not use audio file - unknow format"};
    const int rows = main->TrackInfoGrid->rowCount();

    ui.Answer({mrNo});
    chosen = {wav};
    Commands().NewAudioTrack1Click();
    EXPECT_EQ(ui.Texts(), refused);
    EXPECT_EQ(Song().NumTracks, 2); // the new track went again
    EXPECT_EQ(T(3).AudioData, nullptr);
    EXPECT_EQ(main->TrackInfoGrid->rowCount(), rows);
    EXPECT_EQ(ws->Options.SamplesPerSec, 44100);
    EXPECT_EQ(ws->Play.ArmedTrack, 0);
    EXPECT_FALSE(main->Doc.ArrChanged);

    ui.shown.clear();
    ui.Answer({mrYes});
    chosen = {wav};
    Commands().NewAudioTrack1Click();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{refused[0]});
    ASSERT_EQ(Song().NumTracks, 3);
    EXPECT_EQ(ws->Options.SamplesPerSec, 48000);
    EXPECT_EQ(T(3).AudioData->NumSmpls, 4800);
    EXPECT_EQ(main->TrackInfoGrid->rowCount(), rows + 1);
    EXPECT_EQ(ws->Play.ArmedTrack, 0); // an existing file is not armed
    EXPECT_FALSE(Shown(Commands().imArmRecord));
}

TEST_F(AudioTrackCommandsTest, ChangeStartsAtTheTracksFile) {
    const std::string first = TempPath("first.wav"), second = TempPath("second.wav");
    WriteSilentWav(first, 44100, 2, 16, 10);
    WriteSilentWav(second, 44100, 2, 16, 20);
    chosen = {first};
    Commands().NewAudioTrack1Click();
    ASSERT_EQ(Song().NumTracks, 3);
    main->Doc.ArrChanged = false;

    Focus(3);
    Commands().Changeaudiotrack1Click(); // cancelled: nothing changes
    EXPECT_EQ(prompts.back(), first);
    EXPECT_FALSE(main->Doc.ArrChanged);
    chosen = {second};
    Commands().ChangeAudioTrack1->trigger();
    EXPECT_EQ(T(3).AudioData->FileName, second);
    EXPECT_EQ(T(3).AudioData->NumSmpls, 20);
    EXPECT_EQ(Name(3), "second.wav");
    EXPECT_TRUE(main->Doc.ArrChanged);

    // A MIDI track has no audio file to change.
    Focus(1);
    const size_t asked = prompts.size();
    Commands().Changeaudiotrack1Click();
    EXPECT_EQ(prompts.size(), asked);
}

TEST_F(AudioTrackCommandsTest, ArmingTwiceDisarmsAndClosesTheInput) {
    const std::string wav = TempPath("old.wav");
    WriteSilentWav(wav, 44100, 2, 16, 10);
    chosen = {wav};
    Commands().NewAudioTrack1Click();
    ASSERT_EQ(Song().NumTracks, 3);
    Focus(3);
    main->EnableButtons1(0, false);
    EXPECT_TRUE(Commands().ArmForRecording1->isEnabled());

    Commands().ArmForRecording1->trigger();
    EXPECT_EQ(ws->Play.ArmedTrack, 3);
    ASSERT_NE(Commands().Input(), nullptr);
    EXPECT_TRUE(inputs.Running());
    ASSERT_TRUE(Shown(Commands().imArmRecord));
    // The mark sits at the left of the colour cell of the armed row.
    TrackList& grid = *main->TrackInfoGrid;
    const QRect cell = grid.visualRect(grid.Model().index(T(3).GridRow - 1, colColor));
    EXPECT_EQ(Commands().imArmRecord->pos(), cell.topLeft() + QPoint(3, 1));
    // Another track cannot be armed while this one is.
    Focus(1);
    main->EnableButtons1(0, false);
    EXPECT_FALSE(Commands().ArmForRecording1->isEnabled());

    Focus(3);
    Commands().ArmForRecording1Click();
    EXPECT_EQ(ws->Play.ArmedTrack, 0);
    EXPECT_EQ(Commands().Input(), nullptr);
    EXPECT_FALSE(inputs.Running());
    EXPECT_FALSE(Shown(Commands().imArmRecord));
    EXPECT_TRUE(ui.shown.empty());

    // A MIDI track is not armed.
    Focus(1);
    Commands().ArmForRecording1Click();
    EXPECT_EQ(ws->Play.ArmedTrack, 0);
    EXPECT_EQ(inputs.Opened(), 1);
}

TEST_F(AudioTrackCommandsTest, InputThatDoesNotOpen) {
    inputs.failOpen = true;
    chosen = {TempPath("take")};
    Commands().NewAudioTrack1Click();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Could not open audio input"});
    EXPECT_EQ(ui.shown[0].type, DlgType::Error);
    EXPECT_EQ(ws->Play.ArmedTrack, 3); // armed all the same, without an input
    EXPECT_EQ(Commands().Input(), nullptr);
}

TEST_F(AudioTrackCommandsTest, BuffersWithoutARenderAreIgnored) {
    chosen = {TempPath("take")};
    Commands().NewAudioTrack1Click();
    const AudioIn* in = Commands().Input();
    ASSERT_NE(in, nullptr);
    const std::vector<uint8_t> buffer = Frames(44100 & ~3, 1000);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(inputs.Feed(buffer));
    Pump();
    // Neither buffer is taken back: the third one has nowhere to go, and no file is written.
    EXPECT_TRUE(in->IsFull(0));
    EXPECT_TRUE(in->IsFull(1));
    EXPECT_EQ(in->BytesLost(), buffer.size());
    EXPECT_FALSE(std::filesystem::exists(TempPath("take.wav.part")));
    EXPECT_FALSE(std::filesystem::exists(TempPath("take.wav")));
}

// A picture of the track page with a played audio track and an armed recording, written only
// when asked for (run under xvfb-run with QT_QPA_PLATFORM=xcb).
TEST_F(AudioTrackCommandsTest, ScreenshotOfAnArmedAudioTrack) {
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the picture";
    T(1).TrName = T(1).TrName0 = "Piano";
    T(2).TrName = T(2).TrName0 = "Bass";
    const std::string backing = TempPath("backing.wav");
    WriteSilentWav(backing, 44100, 2, 16, 44100);
    chosen = {backing, TempPath("vocal take")};
    Commands().NewAudioTrack1Click();
    Commands().NewAudioTrack1Click();
    ASSERT_EQ(ws->Play.ArmedTrack, 4);
    Focus(4);
    main->EnableButtons1(0, false);
    for (int i = 0; i < 10; ++i)
        Pump();
    EXPECT_TRUE(main->grab().save(QString(folder) + "/armed-audio-track.png"));
}

// The example song playing to a real-time null speaker device through the engine, with the
// main window's audio-track commands (skips without TimGM6mb).
class AudioRecordingTest : public ExampleSongRenderTest, protected AudioTracks {
protected:
    void SetUp() override {
        ExampleSongRenderTest::SetUp();
        if (IsSkipped()) return;
        engine::LiveValues().TempoFactor = 1;
        engine::OutputOptions().SpeakerDevice = [] {
            return std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::RealTime);
        };
        main = std::make_unique<TMainForm>(*ws);
        main->StartupDone = true;
        main->Doc.MidiFileName = SourcePath("examples/example.mid");
        main->resize(1100, 700);
        main->show();
        main->CreateTracksInfoGrid(true);
        Install(*main);
        Pump();
    }
    void TearDown() override {
        if (main) main->PlayStop();
        main.reset();
        Uninstall();
        ExampleSongRenderTest::TearDown();
    }
    // A new audio track for the file, answering the boxes; its number.
    int NewAudioTrack(const std::string& file, std::initializer_list<int> answers = {}) {
        ui.Answer(answers);
        chosen = {file};
        AudioTracks::Commands(*main).NewAudioTrack1Click();
        return Song().NumTracks;
    }
    void PlayToSpeakers() {
        ws->Play.PlayDestination = 1;
        main->PlayStart();
        ASSERT_TRUE(main->RenderRunning());
        ASSERT_TRUE(WaitFor([&] { return inputs.Running(); }, 60));
    }
    static uintmax_t SizeOf(const std::string& path) {
        std::error_code error;
        const uintmax_t size = std::filesystem::file_size(path, error);
        return error ? 0 : size;
    }
};

TEST_F(AudioRecordingTest, EachBufferGrowsTheFileAndIsQueuedAgain) {
    const std::string take = TempPath("take.wav");
    const int t = NewAudioTrack(take);
    ASSERT_EQ(ws->Play.ArmedTrack, t);
    // The level each returned buffer leaves in the row, read right after the window took it.
    std::vector<int> levels;
    QObject::connect(&ws->Transport, &SongTransport::recordedAudioReady, main.get(),
                     [&](int track) { levels.push_back(T(track).MaxNotesPlaying0); });
    // The render's block levels take the activity too; posted between the window's take and
    // this read, they would leave it the next (empty) value.
    QObject::disconnect(&ws->Transport, &SongTransport::levelsPlayed, main.get(), nullptr);
    PlayToSpeakers();
    EXPECT_EQ(AudioTracks::Commands(*main).Input(), nullptr); // the render has the input now
    EXPECT_TRUE(Shown(AudioTracks::Commands(*main).imRecording));
    EXPECT_FALSE(Shown(AudioTracks::Commands(*main).imArmRecord));

    const size_t bytes = 44100 & ~3; // a quarter second of 16-bit stereo
    const std::string part = take + ".part";
    const int16_t lefts[] = {1000, -20000, 300, 32767};
    for (size_t k = 1; k <= 4; ++k) {
        ASSERT_TRUE(inputs.FeedFromOtherThread(Frames(bytes, lefts[k - 1])));
        ASSERT_TRUE(WaitFor([&] { return SizeOf(part) == 44 + k * bytes; }, 30))
            << "buffer " << k << ": " << SizeOf(part);
    }
    for (const int16_t left : lefts)
        EXPECT_NE(std::find(levels.begin(), levels.end(), std::abs(int(left))), levels.end())
            << left;

    main->PlayStop();
    ASSERT_FALSE(main->RenderRunning());
    Pump();
    EXPECT_EQ(SizeOf(take), 44 + 4 * bytes);
    EXPECT_FALSE(std::filesystem::exists(part));
    // The track's record now describes the recorded file.
    const AudioTrackRec* a = T(t).AudioData;
    EXPECT_EQ(a->HeaderSize, 44);
    EXPECT_EQ(a->NumSmpls, int32_t(bytes));
    EXPECT_EQ(a->SampleRate, 44100);
    EXPECT_TRUE(Shown(AudioTracks::Commands(*main).imArmRecord));
    EXPECT_FALSE(Shown(AudioTracks::Commands(*main).imRecording));
}

// A sine made by sox is recorded during a four-second render; sox measures the take.
TEST_F(AudioRecordingTest, RecordedSineMeasuredBySox) {
    if (!HaveTool("sox")) GTEST_SKIP() << "sox is not installed";
    const std::string in = TempPath("in.wav"), take = TempPath("rec.wav");
    test::Run("sox -n -r 48000 -c 2 -b 16 '" + in + "' synth 2 sine 440 2>&1");
    const std::vector<uint8_t> source = ReadBytes(in);
    ASSERT_GT(source.size(), 44u + 48000u * 4);
    // The sine's file plays as a track once the engine runs at its rate.
    NewAudioTrack(in, {mrYes});
    ASSERT_EQ(ws->Options.SamplesPerSec, 48000);
    const int t = NewAudioTrack(take);
    ASSERT_EQ(ws->Play.ArmedTrack, t);
    PlayToSpeakers();

    // Four seconds of the sine (played twice), fed in real time in 10 ms pieces.
    const std::vector<uint8_t> sine(source.begin() + 44, source.end());
    const size_t piece = 480 * 4;
    std::atomic<bool> fedAll{false};
    std::thread feeder([&] {
        const auto start = std::chrono::steady_clock::now();
        for (size_t at = 0, n = 0; at < 2 * sine.size(); at += piece, ++n) {
            std::vector<uint8_t> bytes(piece);
            for (size_t i = 0; i < piece; ++i)
                bytes[i] = sine[(at + i) % sine.size()];
            inputs.Feed(bytes);
            std::this_thread::sleep_until(start + std::chrono::milliseconds(10 * (n + 1)));
        }
        fedAll = true;
    });
    const bool done = WaitFor([&] { return fedAll.load(); }, 60);
    feeder.join();
    ASSERT_TRUE(done);
    main->PlayStop();
    Pump();

    const std::string stat = test::Run("sox '" + take + "' -n stat 2>&1");
    auto value = [](const std::string& text, const char* name) {
        std::smatch m;
        const std::regex line(std::string(name) + R"(:\s*([-0-9.]+))");
        return std::regex_search(text, m, line) ? std::stod(m[1]) : -1.0;
    };
    const std::string sourceStat = test::Run("sox '" + in + "' -n stat 2>&1");
    EXPECT_NEAR(value(stat, "Length \\(seconds\\)"), 4.0, 0.02) << stat;
    EXPECT_NEAR(value(stat, "RMS\\s+amplitude"), value(sourceStat, "RMS\\s+amplitude"), 0.01)
        << stat;
    EXPECT_NEAR(value(stat, "Maximum\\s+amplitude"), value(sourceStat, "Maximum\\s+amplitude"),
                0.01)
        << stat;
    // The tone's pitch from the left channel's upward zero crossings.
    const std::vector<uint8_t> rec = ReadBytes(take);
    int crossings = 0;
    int16_t before = 0;
    for (size_t i = 44; i + 4 <= rec.size(); i += 4) {
        const auto left = int16_t(uint16_t(rec[i] | rec[i + 1] << 8));
        crossings += before < 0 && left >= 0;
        before = left;
    }
    const double seconds = double(rec.size() - 44) / (48000 * 4);
    EXPECT_NEAR(crossings / seconds, 440, 2);
    EXPECT_EQ(T(t).AudioData->SampleRate, 48000);
    EXPECT_EQ(T(t).AudioData->NumSmpls, 4 * 48000);
}

} // namespace
} // namespace tv::test
