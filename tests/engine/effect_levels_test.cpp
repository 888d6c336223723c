// The reverbs a song's open switches on for every output (amount 60, room 3, width 80, damping
// 10), comb or plate, on the first seconds of the example song, measured against the same
// render dry: the DC stays within twice the dry one, no sample reaches full scale, the RMS stays
// within 6 dB and no band, below 20 Hz neither, gains more than 6 dB; the same through the MP3
// and FLAC encoders. The banks: FluidR3_GM, TimGM6mb and a bank whose samples all sit 25 % off
// centre (there with the equalizers on as well). With the Debian banks FluidSynth's render with its
// reverb on is the peer for how much the level moves.
#include "banks/generators.h"
#include "banks/sf2_riff.h"
#include "engine/effects/equalizer.h"
#include "engine/effects/reverb_instances.h"
#include "engine/effects/reverb_settings.h"
#include "engine/output/flac_out.h"
#include "engine/output/mp3_out.h"
#include "engine/output/render_output_host.h"
#include "engine/render/headless_sounds.h"
#include "engine/render_globals.h"
#include "song_render_fixture.h"
#include "tests/banks/peer_tools.h"
#include "tests/engine/wav_test_util.h"
#include "tests/support/sf2_builder.h"
#include "tests/support/source_tree.h"
#include "tests/support/spectrum.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <ostream>

namespace tv::engine {
namespace {

using test::TempPath;

constexpr double kSeconds = 5; // of the song, measured
constexpr int kFs = 44100;
// Below the audible band, then low, middle and high.
const std::vector<double> kBandEdges = {0, 20, 200, 2000, 12000};

struct Levels {
    double dc = 0, rms = 0, peak = 0;
    int fullScale = 0; // samples at either limit
    std::vector<double> bands;
};

// The measures of interleaved 16-bit stereo over its first kSeconds, relative to full scale.
Levels Measure(std::vector<int16_t> s) {
    s.resize(std::min(s.size(), size_t(2 * kSeconds * kFs)));
    Levels m;
    double sum = 0, squares = 0;
    for (int16_t x : s) {
        sum += x;
        squares += double(x) * x;
        m.peak = std::max(m.peak, std::abs(double(x)));
        m.fullScale += x >= 32767 || x <= -32768;
    }
    const double n = double(std::max<size_t>(s.size(), 1));
    m.dc = sum / n / 32768;
    m.rms = std::sqrt(squares / n) / 32768;
    m.peak /= 32768;
    m.bands = test::BandLevelsDb(s, kBandEdges);
    return m;
}

double Db(double ratio) {
    return 20 * std::log10(ratio);
}

// Any audio file as 16-bit stereo at 44.1 kHz, decoded by ffmpeg.
std::vector<int16_t> Decoded(const std::string& file) {
    const std::string raw = file + ".raw";
    test::Run("ffmpeg -v error -y -i '" + file + "' -f s16le -ac 2 -ar 44100 '" + raw + "' 2>&1");
    const std::vector<uint8_t> bytes = test::ReadAll(raw);
    std::vector<int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

// FluidSynth's render of the song, its reverb on or off (chorus off).
Levels PeerLevels(const std::string& sf2, const std::string& mid, bool reverb) {
    const std::string wav = TempPath(reverb ? "peer-wet.wav" : "peer-dry.wav");
    test::Run("fluidsynth -n -i -q -F '" + wav + "' -r 44100 -R " + (reverb ? "1" : "0") +
              " -C 0 -O s16 -T wav '" + sf2 + "' '" + mid + "' 2>&1");
    return Measure(test::WavSamples16(test::ReadAll(wav)));
}

// One looped 441 Hz tone of amplitude 6000 riding on an offset of 2000, 25 % of its peak;
// 12 dB down so that the song's chords stay below full scale.
std::string OffCentreBank() {
    test::Sf2Builder b;
    b.samples = {{"Offset", 0, 1000, 100, 1000, 44100, 69}};
    b.points.assign(1046, 0);
    for (size_t i = 0; i < 1000; ++i)
        b.points[i] = int16_t(std::lrint(2000 + 6000 * std::sin(2 * M_PI * double(i) / 100)));
    b.instruments = {{"Offset",
                      {test::Sf2Zone{{{gen::sampleModes, 1},
                                      {gen::initialAttenuation, 120},
                                      {gen::releaseVolEnv, -2400},
                                      {gen::sampleID, 0}}}}}};
    b.presets = {{"Offset", 0, 0, {test::Sf2Zone{{{gen::instrument, 0}}}}}};
    const std::string sf2 = TempPath("offset.sf2");
    test::WriteFile(sf2, b.Build());
    return sf2;
}

enum class Effects { Dry, Comb, Plate };

class EffectLevelsTest : public test::SongRenderTest {
protected:
    void SetUp() override {
        SongRenderTest::SetUp();
        if (!test::HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
        auto observer = engine::TRender::CurrentObserver();
        observer.OnPiece = [this, piece = observer.OnPiece](int start, int end) {
            piece(start, end);
            if (frames >= int64_t((kSeconds + 0.5) * kFs))
                if (engine::TRender* r = Running()) r->Stop();
        };
        engine::TRender::SetObserver(std::move(observer));
        host.Settings.UseMultiCores = true;
        host.Settings.NumCpuThreads = 4;
    }
    void TearDown() override {
        SetEffects(Effects::Dry, false);
        for (TrackInfoRec& track : Song().TrackInfo)
            track.Progs.clear();
        SongRenderTest::TearDown();
    }
    // The open's reverb on every output with the model's first plate preset; with equalizers
    // also a ten-band curve on every output.
    static void SetEffects(Effects effects, bool equalizers) {
        const int model = effects == Effects::Plate ? 1 : 0;
        ReverbModel() = model;
        LiveValues().ReverbModel = model;
        for (int index = -1; index < 64; ++index) {
            ReverbSettings(index) = {.Amount = 60,
                                     .Room = 3,
                                     .Width = 80,
                                     .Damping = 10,
                                     .Model = 0,
                                     .Enabled = effects != Effects::Dry};
            PlateReverb(index).SelectProgram(0);
            TEqualizer& eq = Equalizers()[size_t(index + 1)];
            eq.Enabled = equalizers;
            for (int band = 0; band < TEqualizer::kBands; ++band)
                eq.SetGain(int8_t(band), int8_t(equalizers ? (band % 3 == 0 ? 6 : -3) : 0));
        }
    }
    // Our render of the example song's first seconds to a file of the format; its samples.
    std::vector<int16_t> RenderSong(int format, const std::string& name) {
        host.Settings.OutputFileName = TempPath(name + ".wav");
        host.Settings.OutputFormat = format;
        host.Settings.BitRate = 192;
        static const char* const kExtensions[] = {".wav", ".mp3", ".ogg", ".flac"};
        const std::string file = TempPath(name + kExtensions[format]);
        frames = 0; // the stop counts from this render's start
        if (!RenderTo(false, true, false)) return {};
        EXPECT_TRUE(host.Errors().empty()) << host.Errors()[0];
        return format == ofWav ? test::WavSamples16(test::ReadAll(file)) : Decoded(file);
    }
};

// The wet render's measures against the dry one's.
void ExpectKeepsTheLevel(const Levels& wet, const Levels& dry) {
    EXPECT_EQ(wet.fullScale, 0);
    EXPECT_LT(wet.peak, 32767.0 / 32768);
    EXPECT_LE(std::fabs(wet.dc), std::max(2 * std::fabs(dry.dc), 2e-4))
        << "DC " << wet.dc << " against " << dry.dc;
    EXPECT_NEAR(Db(wet.rms / dry.rms), 0, 6) << "RMS " << wet.rms << " against " << dry.rms;
    // Below 20 Hz no more than an audible band may gain: the blocker's single pole leaves the
    // combs' lowest resonance some 3 dB from 5 to 20 Hz, where the offset itself once rose by
    // tens of dB.
    EXPECT_LE(wet.bands[0], dry.bands[0] + 6) << "below 20 Hz";
    // An audible band gains at most 6 dB and loses at most a little more than the dry share
    // the amount of 60 leaves (0.4, 8 dB down).
    for (size_t b = 1; b < wet.bands.size(); ++b) {
        EXPECT_LE(wet.bands[b], dry.bands[b] + 6) << "band from " << kBandEdges[b] << " Hz";
        EXPECT_GE(wet.bands[b], dry.bands[b] - 9) << "band from " << kBandEdges[b] << " Hz";
    }
}

// The rows of the table: a bank, whether FluidSynth renders it too, and the reverb model.
struct Row {
    const char* bank;
    bool peer;
    Effects effects;
};

void PrintTo(const Row& row, std::ostream* os) {
    *os << row.bank << (row.effects == Effects::Comb ? " comb" : " plate");
}

std::string BankPath(const Row& row) {
    const std::string name = row.bank;
    if (name == "FluidR3_GM") return "/usr/share/sounds/sf2/FluidR3_GM.sf2";
    if (name == "TimGM6mb") return test::TimGm6mbPath();
    return OffCentreBank();
}

class DefaultReverbs : public EffectLevelsTest, public testing::WithParamInterface<Row> {};

// The row's bank and reverb to WAV, MP3 and FLAC files.
TEST_P(DefaultReverbs, KeepTheSongsLevel) {
    const Row& row = GetParam();
    const std::string path = BankPath(row);
    if (path.empty() || !std::filesystem::exists(path)) GTEST_SKIP() << row.bank << " is missing";
    const std::string mid = test::SourcePath("examples/example.mid");
    std::unique_ptr<TSf2Riff> bank = TSf2Riff::Create(path, false, false);
    ASSERT_TRUE(bank && !bank->AllPresets.empty());
    ASSERT_TRUE(engine::ReadSongHeadless(mid));
    engine::PlayTracksFromBank(*bank);
    const bool equalizers = !row.peer; // every effect on the off-centre bank

    SetEffects(Effects::Dry, equalizers);
    const Levels dry = Measure(RenderSong(ofWav, "dry"));
    ASSERT_GT(dry.rms, 1e-3);
    EXPECT_EQ(dry.fullScale, 0);
    const bool peer = row.peer && test::HaveTool("fluidsynth");
    const Levels peerDry = peer ? PeerLevels(path, mid, false) : Levels{};
    const Levels peerWet = peer ? PeerLevels(path, mid, true) : Levels{};

    SetEffects(row.effects, equalizers);
    struct Format {
        int format;
        bool available;
    } formats[] = {{ofWav, true}, {ofMp3, LoadLAME()}, {ofFlac, LoadFLACLib()}};
    for (const Format& f : formats) {
        if (!f.available) continue;
        SCOPED_TRACE("format " + std::to_string(f.format));
        const Levels wet = Measure(RenderSong(f.format, "wet"));
        ExpectKeepsTheLevel(wet, dry);
        // FluidSynth's reverb moves its level; ours moves the dry one about as much.
        if (f.format == ofWav && peerDry.rms > 0 && peerWet.rms > 0) {
            EXPECT_NEAR(Db(wet.rms / dry.rms), Db(peerWet.rms / peerDry.rms), 6);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Banks, DefaultReverbs,
                         testing::Values(Row{"FluidR3_GM", true, Effects::Comb},
                                         Row{"FluidR3_GM", true, Effects::Plate},
                                         Row{"TimGM6mb", true, Effects::Comb},
                                         Row{"TimGM6mb", true, Effects::Plate},
                                         Row{"OffCentre", false, Effects::Comb},
                                         Row{"OffCentre", false, Effects::Plate}),
                         [](const testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.bank) +
                                    (info.param.effects == Effects::Comb ? "_comb" : "_plate");
                         });

// The master meter's level of a block is the peak of the block the speakers get: above full
// scale only when the block really clips (at the master volume of 16 it does). With every effect
// on a bank 25 % off centre, at unity nothing clips and no channel meter passes full scale.
TEST_F(EffectLevelsTest, MetersShowWhatTheBlocksHold) {
    std::unique_ptr<TSf2Riff> bank = TSf2Riff::Create(OffCentreBank(), false, false);
    ASSERT_TRUE(bank && !bank->AllPresets.empty());
    ASSERT_TRUE(engine::ReadSongHeadless(test::SourcePath("examples/example.mid")));
    engine::PlayTracksFromBank(*bank);
    SetEffects(Effects::Comb, true);
    // Written on the render thread; a report follows the block it describes.
    int peakL = 0, peakR = 0, reports = 0, wrong = 0, above = 0, clippedBlocks = 0;
    bool clipped = false;
    float loudestChannel = 0;
    auto observer = engine::TRender::CurrentObserver();
    observer.OnBlock = [&, block = observer.OnBlock](const int16_t* f, int count) {
        block(f, count);
        peakL = peakR = 0;
        clipped = false;
        for (int i = 0; i < count; ++i) {
            peakL = std::max(peakL, std::abs(int(f[2 * i])));
            peakR = std::max(peakR, std::abs(int(f[2 * i + 1])));
        }
        clipped = peakL >= 32767 || peakR >= 32767;
        clippedBlocks += clipped;
    };
    engine::TRender::SetObserver(std::move(observer));
    host.OnEvent = [&](const test::HostEvent& e) {
        if (e.What != test::HostEvent::Levels) return;
        ++reports;
        above += e.A > 32767 || e.B > 32767;
        // A clipping block shows at least full scale, any other exactly its peak.
        if (clipped ? std::max(e.A, e.B) < 32767
                    : std::abs(e.A - peakL) > 1 || std::abs(e.B - peakR) > 1)
            ++wrong;
        for (const ChannelLevelPair& c : ChannelLevelPairs())
            loudestChannel = std::max({loudestChannel, c.left.load(), c.right.load()});
    };

    frames = 0;
    ASSERT_TRUE(RenderTo(false, false, true));
    EXPECT_GT(reports, 50);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(clippedBlocks, 0);
    EXPECT_EQ(above, 0);
    EXPECT_LE(RunState().PeakLevelL.load(), 32767);
    EXPECT_LE(RunState().PeakLevelR.load(), 32767);
    EXPECT_GT(loudestChannel, 100);
    EXPECT_LE(loudestChannel, 32767);

    reports = wrong = above = clippedBlocks = 0;
    frames = 0;
    LiveValues().MasterVolL = LiveValues().MasterVolR = 16;
    const bool started = RenderTo(false, false, true);
    LiveValues().MasterVolL = LiveValues().MasterVolR = 1;
    ASSERT_TRUE(started);
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(clippedBlocks, 0);
    EXPECT_GT(above, 0);
    EXPECT_LE(above, clippedBlocks);
}

} // namespace
} // namespace tv::engine
