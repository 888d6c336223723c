// Gross-error checks of the song render against FluidSynth's fast render (reverb and chorus off
// on both): one piano note of TimGM6mb.sf2, a decaying note that follows a released one, the
// first minute of the generated example song and a dense 3-minute song of controllers between
// notes. The loudness envelopes (RMS windows) correlate; on the dense song the last notes start
// within 3 ms (the peer's own event grid) of the peer's, counted from the first note.
#include "banks/sf2_riff.h"
#include "engine/render/headless_sounds.h"
#include "song_render_fixture.h"
#include "tests/banks/peer_tools.h"
#include "tests/engine/wav_test_util.h"
#include "tests/support/sf2_builder.h"
#include "tests/support/smf_builder.h"
#include "tests/support/source_tree.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

namespace tv::engine {
namespace {

using test::TempPath;

constexpr int kFs = 44100;

// The frames of a stereo file as 16-bit samples, through sox (whatever the file's header).
std::vector<int16_t> Samples(const std::string& wav) {
    const std::string raw = wav + ".raw";
    test::Run("sox '" + wav + "' -t raw -e signed -b 16 -c 2 -r 44100 '" + raw + "' 2>&1");
    const auto bytes = test::ReadAll(raw);
    std::vector<int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

// RMS of both sides over windows of `window` frames.
std::vector<double> RmsEnvelope(const std::vector<int16_t>& s, size_t window, size_t windows) {
    std::vector<double> env;
    for (size_t w = 0; w < windows; ++w) {
        double sum = 0;
        for (size_t i = w * window * 2; i < (w + 1) * window * 2 && i < s.size(); ++i)
            sum += double(s[i]) * s[i];
        env.push_back(std::sqrt(sum / double(2 * window)));
    }
    return env;
}

double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const size_t n = std::min(a.size(), b.size());
    double ma = 0, mb = 0;
    for (size_t i = 0; i < n; ++i)
        ma += a[i], mb += b[i];
    ma /= double(n), mb /= double(n);
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < n; ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return sab / std::sqrt(saa * sbb);
}

// FluidSynth's render of a MIDI file: 16-bit stereo at 44.1 kHz, reverb and chorus off.
std::vector<int16_t> PeerRender(const std::string& sf2, const std::string& mid) {
    const std::string wav = mid + ".peer.wav";
    test::Run("fluidsynth -n -i -q -F '" + wav + "' -r 44100 -R 0 -C 0 -O s16 -T wav '" + sf2 +
              "' '" + mid + "' 2>&1");
    return test::WavSamples16(test::ReadAll(wav));
}

// Correlation of the two renders' 50 ms loudness envelopes over the shorter one, or over its
// first `seconds` when given.
double EnvelopeCorrelation(const std::vector<int16_t>& ours, const std::vector<int16_t>& theirs,
                           double seconds = 0) {
    const size_t window = kFs / 20;
    size_t windows = std::min(ours.size(), theirs.size()) / 2 / window;
    if (seconds > 0) windows = std::min(windows, size_t(seconds * 20));
    return Correlation(RmsEnvelope(ours, window, windows), RmsEnvelope(theirs, window, windows));
}

// First frame within [seconds - 15 ms, seconds + 50 ms) whose left sample reaches 30 % of the
// window's peak: the start of a note expected near `seconds`.
double OnsetNear(const std::vector<int16_t>& s, double seconds) {
    const size_t frames = s.size() / 2;
    const size_t from = size_t(std::max(0.0, (seconds - 0.015) * kFs));
    const size_t to = std::min(frames, size_t((seconds + 0.05) * kFs));
    int peak = 0;
    for (size_t i = from; i < to; ++i)
        peak = std::max(peak, std::abs(int(s[2 * i])));
    for (size_t i = from; i < to; ++i)
        if (std::abs(int(s[2 * i])) * 10 >= peak * 3) return double(i) / kFs;
    return -1;
}

class RenderPeerTest : public test::SongRenderTest {
protected:
    void SetUp() override {
        SongRenderTest::SetUp();
        if (!test::HaveTool("fluidsynth")) GTEST_SKIP() << "fluidsynth is not installed";
        auto observer = engine::TRender::CurrentObserver();
        observer.OnPiece = [this, piece = observer.OnPiece](int start, int end) {
            piece(start, end);
            if (stopAfter > 0 && frames >= stopAfter)
                if (engine::TRender* r = Running()) r->Stop();
        };
        engine::TRender::SetObserver(std::move(observer));
    }
    void TearDown() override {
        // The banks go before the song's reset.
        for (TrackInfoRec& track : Song().TrackInfo)
            track.Progs.clear();
        SongRenderTest::TearDown();
    }
    // Our render of the song in the track table to a 16-bit WAV file; empty when it did not
    // start.
    std::vector<int16_t> RenderToWav(const std::string& name) {
        const std::string wav = TempPath(name);
        host.Settings.OutputFileName = wav;
        if (!RenderTo(false, true, false)) return {};
        return test::WavSamples16(test::ReadAll(wav));
    }
    // Our render of a MIDI file with every track on its program in the bank.
    std::vector<int16_t> RenderFile(const std::string& mid, TSf2Riff& bank) {
        if (!engine::ReadSongHeadless(mid)) return {};
        engine::PlayTracksFromBank(bank);
        return RenderToWav(std::filesystem::path(mid).filename().string() + ".ours.wav");
    }
    int64_t stopAfter = 0; // frames after which our render is stopped; 0 plays to the end

    static std::unique_ptr<TSf2Riff> TimGm6mb() {
        const std::string sf2 = test::TimGm6mbPath();
        return sf2.empty() ? nullptr : TSf2Riff::Create(sf2, false, false);
    }
};

TEST_F(RenderPeerTest, SingleNoteAgainstFluidSynth) {
    const std::string sf2 = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    if (!std::filesystem::exists(sf2) || !test::HaveTool("sox"))
        GTEST_SKIP() << "TimGM6mb.sf2 or sox is not installed";

    // One second of middle C on the piano at 120 BPM.
    test::SmfTrack t;
    t.Tempo(0, 500000).Program(0, 0, 0).NoteOn(0, 0, 60, 100).NoteOff(960, 0, 60).EndOfTrack(0);
    const std::string mid = TempPath("note.mid");
    test::WriteFile(mid, test::SmfFile(0, 480, {t}));
    const std::string peer = TempPath("peer.wav");
    test::Run("fluidsynth -n -i -q -F '" + peer + "' -r 44100 -R 0 -C 0 -O s16 -T wav '" + sf2 +
              "' '" + mid + "' 2>&1");
    const auto theirs = Samples(peer);
    ASSERT_GT(theirs.size(), 44100u) << "fluidsynth wrote no render";

    std::unique_ptr<TSf2Riff> bank = TSf2Riff::Create(sf2, false, false);
    ASSERT_TRUE(bank);
    song.Track(1, 0).NumNotes = 1;
    song.Note(1, 0, 60, 960, 100);
    engine::PlayTracksFromBank(*bank);
    const auto mine = RenderToWav("ours.wav");
    ASSERT_GT(mine.size(), 44100u);

    const double ourSeconds = double(mine.size()) / 2 / 44100;
    const double peerSeconds = double(theirs.size()) / 2 / 44100;
    EXPECT_NEAR(ourSeconds, peerSeconds, 2.1) << ourSeconds << " s against " << peerSeconds;
    const size_t windows = size_t(std::min(ourSeconds, peerSeconds) * 10);
    ASSERT_GE(windows, 5u);
    const auto ourEnvelope = RmsEnvelope(mine, 4410, windows);
    const auto peerEnvelope = RmsEnvelope(theirs, 4410, windows);
    EXPECT_GT(*std::max_element(ourEnvelope.begin(), ourEnvelope.end()), 100); // it sounds
    const double r = Correlation(ourEnvelope, peerEnvelope);
    EXPECT_GE(r, 0.8);
}

// Two notes of a decaying sine zone (1 s decay, 100 dB sustain): the second, after the first's
// note-off, decays in both renders.
TEST_F(RenderPeerTest, DecayingNoteAfterANoteOff) {
    test::Sf2Builder b;
    b.samples = {{"Sine", 0, 1000, 900, 1000, 44100, 60}};
    b.points.assign(1046, 0);
    for (size_t i = 0; i < 1000; ++i)
        b.points[i] = int16_t(std::lrint(16000 * std::sin(2 * M_PI * double(i) / 100)));
    b.instruments = {{"Decaying",
                      {test::Sf2Zone{{{gen::sampleModes, 1},
                                      {gen::decayVolEnv, 0},
                                      {gen::sustainVolEnv, 1000},
                                      {gen::sampleID, 0}}}}}};
    b.presets = {{"Decaying", 0, 0, {test::Sf2Zone{{{gen::instrument, 0}}}}}};
    const std::string sf2 = TempPath("decaying.sf2");
    test::WriteFile(sf2, b.Build());
    test::SmfTrack t;
    t.Tempo(0, 500000).Program(0, 0, 0).NoteOn(0, 0, 60, 127).NoteOff(240, 0, 60);
    t.NoteOn(240, 0, 64, 127).NoteOff(1440, 0, 64).EndOfTrack(480);
    const std::string mid = TempPath("decaying.mid");
    test::WriteFile(mid, test::SmfFile(0, 480, {t}));

    const auto theirs = PeerRender(sf2, mid);
    auto bank = TSf2Riff::Create(sf2, false, false);
    ASSERT_EQ(bank->FileType, ftype::Sf2);
    host.Settings.StopAtEnd = true;
    const auto ours = RenderFile(mid, *bank);
    ASSERT_GT(theirs.size(), size_t(2 * 2 * kFs));
    ASSERT_GT(ours.size(), size_t(2 * 2 * kFs));

    EXPECT_GE(EnvelopeCorrelation(ours, theirs), 0.95);
    const size_t second = kFs / 2; // the second note's start
    for (const auto* render : {&ours, &theirs}) {
        const auto env = RmsEnvelope(*render, kFs / 20, 40);
        const double start = env[second / (kFs / 20) + 1];
        const double later = env[second / (kFs / 20) + 20]; // 1 s on
        EXPECT_LT(20 * std::log10(later / start), -30) << (render == &ours ? "ours" : "peer");
    }
}

// The example song's first minute: long enough for hundreds of notes on its 16 tracks, short
// enough for the debug build on a loaded machine.
TEST_F(RenderPeerTest, ExampleSongEnvelope) {
    constexpr double kSeconds = 60;
    std::unique_ptr<TSf2Riff> bank = TimGm6mb();
    if (!bank) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    const std::string folder = TempPath("songs");
    std::filesystem::create_directories(folder);
    test::Run("python3 '" + test::SourcePath("scripts/generate_songs") + "' --example '" + folder +
              "' 2>&1");
    const std::string mid = folder + "/example.mid";
    ASSERT_TRUE(std::filesystem::exists(mid));

    const auto theirs = PeerRender(test::TimGm6mbPath(), mid);
    // The song's 16 tracks on four workers, so the debug build stays quick.
    host.Settings.UseMultiCores = true;
    host.Settings.NumCpuThreads = 4;
    stopAfter = int64_t((kSeconds + 1) * kFs);
    const auto ours = RenderFile(mid, *bank);
    ASSERT_GT(theirs.size(), size_t(2 * 170 * kFs));
    ASSERT_GE(ours.size(), size_t(2 * kSeconds * kFs));
    EXPECT_GE(EnvelopeCorrelation(ours, theirs, kSeconds), 0.95);
}

// Three minutes of piano notes, one per beat, with a controller every 3 ticks between them;
// 120 BPM, then 115 BPM from the middle.
constexpr int kNotes = 350;
constexpr int32_t kTempoChange = 86400;

TEST_F(RenderPeerTest, DenseSongEnvelopeAndLateOnsets) {
    std::unique_ptr<TSf2Riff> bank = TimGm6mb();
    if (!bank) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    auto seconds = [](int32_t tick) {
        const double first = std::min(tick, kTempoChange) * 0.5 / 480;
        return first + std::max(0, tick - kTempoChange) * 0.521739 / 480;
    };
    // Events at absolute ticks: each call gives the delta from the track's last event.
    struct Clock {
        int32_t now = 0;
        uint32_t At(int32_t tick) { return uint32_t(tick - std::exchange(now, tick)); }
    } n, c;
    test::SmfTrack notes, controllers;
    notes.Tempo(n.At(0), 500000).Program(n.At(0), 0, 0);
    const int keys[] = {60, 64, 67, 72, 67, 64};
    for (int k = 0; k < kNotes; ++k) {
        if (k * 480 == kTempoChange) notes.Tempo(n.At(k * 480), 521739);
        notes.NoteOn(n.At(k * 480), 0, keys[k % 6], 100);
        notes.NoteOff(n.At(k * 480 + 240), 0, keys[k % 6]);
    }
    notes.EndOfTrack(0);
    for (int32_t tick = 1; tick < kNotes * 480; tick += 3)
        controllers.Controller(c.At(tick), 0, 16, tick % 128);
    controllers.EndOfTrack(0);
    const std::string mid = TempPath("dense.mid");
    test::WriteFile(mid, test::SmfFile(1, 480, {notes, controllers}));

    const auto theirs = PeerRender(test::TimGm6mbPath(), mid);
    host.Settings.StopAtEnd = true;
    const auto ours = RenderFile(mid, *bank);
    const double last = seconds((kNotes - 1) * 480);
    ASSERT_GT(theirs.size(), size_t(2 * (last + 0.2) * kFs));
    ASSERT_GT(ours.size(), size_t(2 * (last + 0.2) * kFs));
    EXPECT_GE(EnvelopeCorrelation(ours, theirs), 0.95);

    const double offset = OnsetNear(ours, 0) - OnsetNear(theirs, 0);
    for (int n = kNotes - 10; n < kNotes; ++n) {
        const double at = seconds(n * 480);
        const double ourOnset = OnsetNear(ours, at), peerOnset = OnsetNear(theirs, at);
        ASSERT_GE(ourOnset, 0);
        ASSERT_GE(peerOnset, 0);
        EXPECT_NEAR((ourOnset - peerOnset - offset) * 1000, 0, 3) << "note " << n << " ms";
    }
}

} // namespace
} // namespace tv::engine
