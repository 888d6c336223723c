// Whole song renders to their outputs: the master WAV file at each depth holds exactly the
// blocks the render produced, per-channel files, normalisation, speakers through the null and
// file devices (alone and with a file), the effect stages on channels and master, and renders
// that cannot get their outputs.
#include "core/core_hooks.h"
#include "engine/effects/equalizer.h"
#include "engine/effects/reverb_settings.h"
#include "engine/output/render_output_host.h"
#include "platform/audio_file.h"
#include "platform/audio_null.h"
#include "song_render_fixture.h"
#include "tests/engine/fake_output_host.h"
#include "tests/engine/wav_test_util.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

namespace tv::engine {
namespace {

using test::Le32;
using test::ReadAll;
using test::TempPath;
namespace fs = std::filesystem;

class RenderToFileTest : public test::SongRenderTest {
protected:
    std::vector<int16_t> played; // every block the render produced, 16-bit

    void SetUp() override {
        SongRenderTest::SetUp();
        engine::TRender::Observer observer = engine::TRender::CurrentObserver();
        observer.OnPiece = {};
        observer.OnBlock = [this](const int16_t* f, int count) {
            played.insert(played.end(), f, f + 2 * count);
        };
        engine::TRender::SetObserver(observer);
        SoundTrack(1, 0).NumNotes = 4;
        SoundTrack(2, 1).NumNotes = 4;
        for (int i = 0; i < 4; ++i) {
            song.Note(1, i * 480, 60 + i, 400, 110);
            song.Note(2, i * 480 + 240, 67, 200, 90);
        }
    }
    void TearDown() override {
        SongRenderTest::TearDown();
        engine::OutputOptions() = {};
        for (int i = -1; i < 64; ++i) {
            ReverbSettings(i) = TReverbSettings{};
            TEqualizer& eq = Equalizers()[size_t(i + 1)];
            eq.Enabled = false;
            eq.SetGain(-1, 0);
        }
    }
    bool RenderTo(bool file, bool speakers) {
        played.clear();
        return SongRenderTest::RenderTo(false, file, speakers);
    }
    static std::vector<int16_t> Frames16(const std::vector<uint8_t>& wav) {
        std::vector<int16_t> out((wav.size() - 44) / 2);
        std::memcpy(out.data(), wav.data() + 44, out.size() * 2);
        return out;
    }
};

TEST_F(RenderToFileTest, MasterFileHoldsEveryBlockAtEachDepth) {
    struct Case {
        int depth;
        uint32_t header, extra, bytesPerFrame;
        const char* soxEncoding;
        int bits;
    };
    for (Case c : {Case{0, 44, 36, 4, "Signed Integer PCM", 16},
                   Case{1, 44, 36, 6, "Signed Integer PCM", 24},
                   Case{2, 46, 38, 8, "Floating Point PCM", 32}}) {
        SCOPED_TRACE(c.depth);
        const std::string name = TempPath("render" + std::to_string(c.depth) + ".wav");
        host.Settings.OutputFileName = name;
        host.Settings.OutputBitDepth = c.depth;
        ASSERT_TRUE(RenderTo(true, false));
        EXPECT_TRUE(host.Errors().empty());
        const std::vector<std::string> status = host.Status(0);
        EXPECT_NE(std::find(status.begin(), status.end(), "Playing... to WAV file(s)"),
                  status.end());
        EXPECT_FALSE(fs::exists(name + ".part"));
        const auto wav = ReadAll(name);
        const size_t frames = played.size() / 2;
        ASSERT_GT(frames, 0u);
        EXPECT_EQ(frames % 2048, 0u);
        ASSERT_EQ(wav.size(), c.header + frames * c.bytesPerFrame);
        EXPECT_EQ(Le32(wav, 4), frames * c.bytesPerFrame + c.extra);
        EXPECT_EQ(Le32(wav, c.header - 4), frames * c.bytesPerFrame);
        if (c.depth == 0) {
            EXPECT_EQ(Frames16(wav), played);
        }
        if (test::HaveTool("soxi")) {
            EXPECT_EQ(test::Run("soxi -s '" + name + "'"), std::to_string(frames) + "\n");
            EXPECT_EQ(test::Run("soxi -e '" + name + "'"), std::string(c.soxEncoding) + "\n");
            EXPECT_EQ(test::Run("soxi -b '" + name + "'"), std::to_string(c.bits) + "\n");
        }
    }
}

TEST_F(RenderToFileTest, SeparateChannelsWriteOneFileEach) {
    host.Settings.OutputFileName = TempPath("song.wav");
    host.Settings.SeparateChannels = true;
    host.Settings.ChannelNumbers = true;
    ASSERT_TRUE(RenderTo(true, false));
    EXPECT_FALSE(fs::exists(TempPath("song.wav")));
    for (const char* name : {"song[CHL01].wav", "song[CHL02].wav"}) {
        const auto wav = ReadAll(TempPath(name));
        ASSERT_EQ(wav.size(), 44 + played.size() * 2) << name;
        const auto frames = Frames16(wav);
        EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](int16_t s) { return s != 0; }))
            << name;
    }
    EXPECT_FALSE(fs::exists(TempPath("song[CHL03].wav")));
}

TEST_F(RenderToFileTest, NormalisedRenderPeaksAtPointNineFive) {
    std::vector<std::string> captions;
    Hooks().Wait.ShowWaitWindow = [&](const std::string& caption, const std::string&) {
        captions.push_back(caption);
    };
    host.Settings.OutputFileName = TempPath("norm.wav");
    host.Settings.NormalizeAudio = true;
    ASSERT_TRUE(RenderTo(true, false));
    Hooks().Wait.ShowWaitWindow = [](const std::string&, const std::string&) {};
    EXPECT_FALSE(fs::exists(TempPath("norm.wav.raw")));
    EXPECT_EQ(captions, std::vector<std::string>{"Writing normalized file to WAV"});
    const auto frames = Frames16(ReadAll(TempPath("norm.wav")));
    ASSERT_EQ(frames.size(), played.size());
    int peak = 0;
    for (int16_t s : frames)
        peak = std::max(peak, std::abs(int(s)));
    EXPECT_NEAR(peak, 31129, 1); // 0.95 of full scale on the louder side
}

TEST_F(RenderToFileTest, SpeakersThroughTheNullDeviceAndWithAFile) {
    engine::OutputOptions().SpeakerDevice = [] {
        return std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::Instant);
    };
    ASSERT_TRUE(RenderTo(false, true));
    const int blocks = int(played.size() / 4096);
    EXPECT_NEAR(host.CountEvents(test::HostEvent::SpeakerBlock), blocks / 2, 1);
    const std::vector<std::string> status = host.Status(0);
    EXPECT_NE(std::find(status.begin(), status.end(), "Playing... to speakers"), status.end());

    // Speakers and file together: the device plays what the 16-bit file holds.
    const std::string pcm = TempPath("speakers.pcm");
    engine::OutputOptions().SpeakerDevice = [pcm] {
        return std::make_unique<FileAudioDevice>(pcm);
    };
    host.Settings.OutputFileName = TempPath("both.wav");
    ASSERT_TRUE(RenderTo(true, true));
    const auto wav = Frames16(ReadAll(TempPath("both.wav")));
    const auto speakers = ReadAll(pcm);
    ASSERT_EQ(wav, played);
    // The end of the render drops what is still queued: the device played a prefix.
    ASSERT_LE(speakers.size(), wav.size() * 2);
    ASSERT_GT(speakers.size(), 0u);
    EXPECT_EQ(std::memcmp(speakers.data(), wav.data(), speakers.size()), 0);
}

TEST_F(RenderToFileTest, OutputsThatCannotOpen) {
    // A file in a missing folder and no speakers: the render does not start.
    host.Settings.OutputFileName = TempPath("missing/song.wav");
    RenderTo(true, false);
    EXPECT_TRUE(played.empty());
    ASSERT_EQ(host.Errors().size(), 1u);
    EXPECT_TRUE(host.Errors()[0].starts_with("Could not create audio file ")) << host.Errors()[0];
    EXPECT_EQ(host.Status(0).back(), "Stopped");

    // Speakers that cannot open.
    engine::OutputOptions().SpeakerDevice = [] {
        return std::make_unique<test::RefusingDevice>(4);
    };
    RenderTo(false, true);
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(host.Errors().back(), "Audio device already allocated. Cannot play to speakers.");

    // A file that fails but speakers that play: the render goes on to the speakers.
    engine::OutputOptions().SpeakerDevice = [] {
        return std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::Instant);
    };
    EXPECT_TRUE(RenderTo(true, true));
    EXPECT_GT(played.size(), 0u);
    EXPECT_FALSE(fs::exists(TempPath("missing")));
}

TEST_F(RenderToFileTest, NoTrackWithASoundWritesNoFile) {
    // Tracks left without a preset (an unreadable default bank): no silent file marked done.
    for (int t : {1, 2})
        Song().TrackInfo[t].Progs[0] = {};
    host.Settings.OutputFileName = TempPath("silent.wav");
    RenderTo(true, false);
    EXPECT_TRUE(played.empty());
    EXPECT_FALSE(fs::exists(TempPath("silent.wav")));
    EXPECT_EQ(host.Errors(), std::vector<std::string>{"No track has a sound to play"});
    EXPECT_EQ(host.Status(0).back(), "No track has a sound to play");
    ASSERT_EQ(host.CountEvents(test::HostEvent::End), 1);
    EXPECT_EQ(host.Events().back().A, int(engine::PlayEndReason::NotStarted));
}

TEST_F(RenderToFileTest, AnAbsurdTempoStillWritesItsNotes) {
    song.Tempo(1, 0, 1); // one microsecond per quarter: the whole song within a frame
    Song().CurrentTempo = 1;
    host.Settings.OutputFileName = TempPath("fast.wav");
    ASSERT_TRUE(RenderTo(true, false));
    EXPECT_TRUE(host.Errors().empty());
    const std::vector<uint8_t> wav = ReadAll(TempPath("fast.wav"));
    ASSERT_GT(wav.size(), 44u) << "never an empty file reported as done";
    const std::vector<int16_t> frames = Frames16(wav);
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](int16_t v) { return v != 0; }));
}

// The sample-rate box has no upper end: at 1,000,000 Hz the file says so, lasts as long as the
// song at 44100 Hz (within a block of each), and carries the same sound.
TEST_F(RenderToFileTest, MegahertzRenderKeepsTheSongsLengthAndLevel) {
    struct Result {
        double seconds, rms;
    };
    const auto render = [&](int rate) {
        host.Settings.SamplesPerSec = rate;
        host.Settings.OutputFileName = TempPath("rate" + std::to_string(rate) + ".wav");
        EXPECT_TRUE(RenderTo(true, false));
        EXPECT_TRUE(host.Errors().empty());
        const std::vector<uint8_t> wav = ReadAll(host.Settings.OutputFileName);
        EXPECT_EQ(Le32(wav, 24), uint32_t(rate));
        const std::vector<int16_t> frames = Frames16(wav);
        EXPECT_EQ(frames, played);
        double sum = 0;
        for (int16_t v : frames)
            sum += double(v) * v;
        return Result{double(frames.size() / 2) / rate,
                      std::sqrt(sum / double(std::max<size_t>(frames.size(), 1)))};
    };
    const Result normal = render(44100);
    const Result mega = render(1000000);
    host.Settings.SamplesPerSec = 44100;
    ASSERT_GT(normal.seconds, 1.0);
    EXPECT_NEAR(mega.seconds, normal.seconds, 2048.0 / 44100 + 2048.0 / 1000000);
    ASSERT_GT(normal.rms, 20);
    EXPECT_NEAR(20 * std::log10(mega.rms / normal.rms), 0.0, 1.0) << normal.rms << " " << mega.rms;
}

TEST_F(RenderToFileTest, FullDiskEndsTheRenderWithItsMessage) {
    const std::string name = TempPath("full.wav");
    engine::OutputOptions().Sinks = [](const std::string& path, std::string& error) {
        auto real = OpenFileSink(path, error); // the ".part" file exists as on a real disk
        return real ? std::unique_ptr<OutputSink>(std::make_unique<test::ShortSink>(44 + 3 * 8192))
                    : nullptr;
    };
    host.Settings.OutputFileName = name;
    ASSERT_TRUE(RenderTo(true, false));
    const std::string text = "Could not write audio file " + name + ": " + std::strerror(ENOSPC);
    EXPECT_EQ(host.Errors(), std::vector<std::string>{text});
    EXPECT_EQ(host.Status(0).back(), text); // instead of "Done"
    EXPECT_EQ(played.size(), 4u * 4096);    // the render stopped at the failing block
    EXPECT_FALSE(fs::exists(name + ".part"));
    EXPECT_FALSE(fs::exists(name));
}

// A real-time null device on a fast clock that the test's thread pumps (under a lock, so the
// render never closes or frees it mid-pump); it counts how often the output stopped it (a reset
// stops and starts it again).
class PumpedDevice final : public NullAudioDevice {
public:
    explicit PumpedDevice(std::atomic<double>& clock)
        : NullAudioDevice(Mode::RealTime, [&clock] { return clock.load(); }) {
        std::lock_guard lock(mutex);
        current = this;
    }
    ~PumpedDevice() override {
        std::lock_guard lock(mutex);
        current = nullptr;
    }
    void Stop() override {
        std::lock_guard lock(mutex);
        ++stops;
        NullAudioDevice::Stop();
    }
    void Close() override {
        std::lock_guard lock(mutex);
        NullAudioDevice::Close();
    }
    static void PumpCurrent() {
        std::lock_guard lock(mutex);
        if (current) current->Pump();
    }
    static inline std::recursive_mutex mutex;
    static inline PumpedDevice* current = nullptr;
    static inline std::atomic<int> stops{0};
};

TEST_F(RenderToFileTest, SeekResetsTheSpeakers) {
    for (int t = 1; t <= 2; ++t)
        for (int i = 4; i < 10; ++i)
            song.Note(t, i * 480, 60, 400);
    std::atomic<double> clock{0};
    engine::OutputOptions().SpeakerDevice = [&] { return std::make_unique<PumpedDevice>(clock); };
    // Blocks the render has made: the seek waits for its merged list to exist.
    std::atomic<int> made{0};
    engine::TRender::Observer observer = engine::TRender::CurrentObserver();
    observer.OnBlock = [&made, inner = observer.OnBlock](const int16_t* f, int count) {
        ++made;
        inner(f, count);
    };
    engine::TRender::SetObserver(observer);
    int stopsWithoutSeek = 0;
    for (bool seek : {false, true}) {
        PumpedDevice::stops = 0;
        clock = 0;
        std::atomic<bool> running{true};
        made = 0;
        // Sixteen times real time; the seek is asked for once, a second into the song, when
        // the render plays and its merged list exists.
        std::thread pump([&] {
            bool asked = false;
            while (running) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                clock = clock + 0.016;
                PumpedDevice::PumpCurrent();
                if (seek && !asked && clock > 1.0 && made > 0)
                    if (engine::TRender* r = Running()) {
                        r->GoToWhen(480);
                        asked = true;
                    }
            }
        });
        RenderTo(false, true);
        running = false;
        pump.join();
        EXPECT_TRUE(host.Errors().empty());
        if (!seek)
            stopsWithoutSeek = PumpedDevice::stops.load();
        else
            EXPECT_EQ(PumpedDevice::stops, stopsWithoutSeek + 1);
    }
}

uint64_t Hash(const std::vector<int16_t>& v) {
    uint64_t h = 1469598103934665603ull;
    for (int16_t s : v)
        h = (h ^ uint16_t(s)) * 1099511628211ull;
    return h;
}

// A 16-bit render through a fresh equalizer with every band at gain, block by block.
std::vector<int16_t> Equalized(const std::vector<int16_t>& in, int gain) {
    TEqualizer eq;
    eq.Init(-1);
    eq.SetGain(-1, int8_t(gain));
    eq.CreateBands(44100, 2048, nullptr);
    std::vector<int16_t> out(in.size());
    std::vector<float> l(2048), r(2048);
    for (size_t b = 0; b + 4096 <= in.size(); b += 4096) {
        for (size_t i = 0; i < 2048; ++i) {
            l[i] = in[b + 2 * i];
            r[i] = in[b + 2 * i + 1];
        }
        eq.Process(l.data(), r.data());
        for (size_t i = 0; i < 2048; ++i) {
            out[b + 2 * i] = int16_t(std::nearbyint(l[i]));
            out[b + 2 * i + 1] = int16_t(std::nearbyint(r[i]));
        }
    }
    return out;
}

int MaxDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
    if (a.size() != b.size()) return INT_MAX;
    int most = 0;
    for (size_t i = 0; i < a.size(); ++i)
        most = std::max(most, std::abs(a[i] - b[i]));
    return most;
}

// The last frame that is not silent.
size_t LastSound(const std::vector<int16_t>& v) {
    for (size_t i = v.size(); i-- > 0;)
        if (v[i] != 0) return i / 2;
    return 0;
}

TEST_F(RenderToFileTest, EffectStagesChangeTheSoundOnlyWhenOn) {
    ASSERT_TRUE(RenderTo(false, false));
    const auto dry = played;

    // Settings that are off: bypassed.
    ReverbSettings(0) = {.Amount = 80, .Room = 5, .Width = 100, .Damping = 10};
    Equalizers()[0].SetGain(-1, -15);
    ASSERT_TRUE(RenderTo(false, false));
    EXPECT_EQ(Hash(played), Hash(dry));

    // The master equalizer at -15 dB in every band: the dry render through such an equalizer.
    Equalizers()[0].Enabled = true;
    ASSERT_TRUE(RenderTo(false, false));
    EXPECT_LE(MaxDifference(played, Equalized(dry, -15)), 2);
    Equalizers()[0].Enabled = false;

    // Channel 0's reverb, either model, rings on after the dry sound has ended.
    for (int model : {0, 1}) {
        SCOPED_TRACE(model);
        engine::LiveValues().ReverbModel = model;
        ReverbSettings(0).Enabled = true;
        ReverbSettings(0).Model = model ? 4 : 0;
        ASSERT_TRUE(RenderTo(false, false));
        EXPECT_NE(Hash(played), Hash(dry));
        EXPECT_GT(LastSound(played), LastSound(dry));
    }
    engine::LiveValues().ReverbModel = 0;
}

} // namespace
} // namespace tv::engine
