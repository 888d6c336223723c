// Test plug-ins that misbehave in their audio call, as the instrument of a track and as a main
// effect of a render to a WAV file: a throw ends the render with the plug-in's name, drops the
// new file and keeps the earlier one byte for byte; non-finite output is silenced and named
// once; a well-behaved plug-in in the same places commits its file and says "Done"; one that
// hung plays in later renders through the bridge of this bitness.
#include "engine/render/vst_effects.h"
#include "tests/engine/song_render_fixture.h"
#include "tests/support/temp_files.h"
#include "tests/vst/vst_fixture.h"
#include "vst/proxy_effect.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace tv::test {
namespace {

namespace fs = std::filesystem;

std::string FileText(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

// The 16-bit samples of a rendered WAV file's data chunk; empty without one.
std::vector<int16_t> WavSamples(const std::string& path) {
    const std::string bytes = FileText(path);
    const size_t data = bytes.find("data", 12);
    if (data == std::string::npos || bytes.size() < data + 8) return {};
    std::vector<int16_t> samples((bytes.size() - data - 8) / 2);
    std::memcpy(samples.data(), bytes.data() + data + 8, samples.size() * 2);
    return samples;
}

struct Level {
    double rms = 0;
    int peak = 0;
};

Level LevelOf(const std::vector<int16_t>& samples) {
    Level level;
    double sum = 0;
    for (int16_t s : samples) {
        sum += double(s) * s;
        level.peak = std::max(level.peak, std::abs(int(s)));
    }
    level.rms = samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
    return level;
}

// What one test plug-in has been asked in the program, read from its own object.
tvt::Report InProcessReport(vst2::AEffect* effect) {
    tvt::Report report{};
    effect->dispatcher(effect, vst2::effVendorSpecific, tvt::kTvtIndex, tvt::kTvtReport, &report,
                       0);
    return report;
}

// The texts said after the first `from`.
std::vector<std::string> After(const std::vector<std::string>& texts, size_t from) {
    return {texts.begin() + long(std::min(from, texts.size())), texts.end()};
}

class MisbehavingRender : public SongRenderTest {
protected:
    const std::string output = TempPath("song.wav");
    const std::string earlier = std::string("RIFF") + std::string(4000, '\x5a');

    void SetUp() override {
        SongRenderTest::SetUp();
        TfVSTHost& h = fVSTHost();
        h.FormCreate();
        h.SetSampleRate(44100);
        host.Settings.OutputFileName = output;
        std::ofstream(output, std::ios::binary) << earlier;
    }
    void TearDown() override {
        engine::VstEffectSource() = {};
        SongRenderTest::TearDown();
        VSTPlugins().TakeAll();
        fVSTHost().FormDestroy();
    }
    TVSTPlugin* OpenVariant(const std::string& variant) {
        auto plugin = std::make_unique<TVSTPlugin>();
        if (!plugin->Open(PluginPath(variant), TINVALID, false)) return nullptr;
        return VSTPlugins().Add(std::move(plugin));
    }
    // A song of four notes on a preset track, with the plug-in as its main effect or as the
    // instrument of a second track that plays the same notes.
    void PlaceIn(TVSTPlugin& plugin, bool asInstrument) {
        SoundTrack(1, 0);
        for (int i = 0; i < 4; ++i)
            song.Note(1, i * 480, 60 + i, 400, 110);
        if (asInstrument) {
            TrackInfoRec& track = song.Track(2, 1);
            track.VSTInstrument = &plugin;
            track.NewVol = 100;
            for (int i = 0; i < 4; ++i)
                song.Note(2, i * 480, 60 + i, 400, 110);
            return;
        }
        plugin.chk = true;
        plugin.replace = true; // an insert: its output is all that is heard
        engine::VstEffectSource() = [p = &plugin] {
            engine::VstEffectChains chains;
            chains.Main = {p};
            return chains;
        };
    }
};

TEST_F(MisbehavingRender, ThrowOrHangEndsTheRenderNamingThePluginAndKeepsTheEarlierFile) {
    struct Case {
        const char* variant;
        bool asInstrument;
        const char* error; // "" for none: the render commits its file
    };
    for (const Case& c :
         {Case{"gain", false, ""}, Case{"synth", true, ""},
          Case{"throwaudio", false,
               "Render stopped: tvt_throwaudio failed in its audio call: audio "
               "fails"},
          Case{"throwaudio", true, "Render stopped: tvt_throwaudio failed in its audio call"},
          Case{"hang", false, "Render stopped: tvt_hang stopped responding"},
          Case{"hang", true, "Render stopped: tvt_hang stopped responding"}}) {
        SCOPED_TRACE(std::string(c.variant) + (c.asInstrument ? " instrument" : " effect"));
        song.Reset();
        std::ofstream(output, std::ios::binary) << earlier;
        const size_t errorsBefore = host.Errors().size();
        TVSTPlugin* plugin = OpenVariant(c.variant);
        ASSERT_NE(plugin, nullptr);
        PlaceIn(*plugin, c.asInstrument);
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(RenderTo(false, true, false));
        // A stuck plug-in is given two seconds; the render's own end takes little more.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        EXPECT_FALSE(fs::exists(output + ".part"));
        const std::vector<std::string> status = host.Status(0);
        const std::vector<std::string> errors = After(host.Errors(), errorsBefore);
        if (*c.error == 0) {
            EXPECT_TRUE(errors.empty());
            EXPECT_EQ(status.back(), "Done");
            EXPECT_TRUE(FileText(output) != earlier);
        } else {
            EXPECT_EQ(errors, std::vector<std::string>{c.error});
            EXPECT_EQ(status.back(), c.error);
            EXPECT_TRUE(FileText(output) == earlier) << "the earlier file was replaced";
            EXPECT_EQ(host.Events().back().A, int(engine::PlayEndReason::Failed));
        }
        EXPECT_FALSE(engine::RunState().RenderActive);
        EXPECT_EQ(plugin->Hung.load(), std::string(c.variant) == "hang");
        engine::VstEffectSource() = {};
        // A hung plug-in's thread is still inside it: its object and library stay.
        static std::vector<std::unique_ptr<TVSTPlugin>> stuck;
        for (auto& p : VSTPlugins().TakeAll())
            if (p->Hung) stuck.push_back(std::move(p));
    }
}

// A plug-in that hung earlier in the run, with no bridge of this bitness to take it, is never
// called again: a later render that uses it ends at once with its name instead of committing a
// file without it.
TEST_F(MisbehavingRender, APluginThatHungBeforeEndsTheNextRenderAtOnceWithoutABridge) {
    for (const auto& [variant, asInstrument] :
         {std::pair{"gain", false}, std::pair{"synth", true}}) {
        SCOPED_TRACE(variant);
        song.Reset();
        std::ofstream(output, std::ios::binary) << earlier;
        const size_t errorsBefore = host.Errors().size();
        TVSTPlugin* plugin = OpenVariant(variant);
        ASSERT_NE(plugin, nullptr);
        PlaceIn(*plugin, asInstrument);
        const int calls = ReadReport(*plugin).processCalls;
        plugin->Hung = true; // as the watchdog leaves it
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(RenderTo(false, true, false));
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
        const std::string error =
            std::string("Render stopped: tvt_") + variant + " stopped responding";
        EXPECT_EQ(After(host.Errors(), errorsBefore), std::vector<std::string>{error});
        EXPECT_EQ(host.Status(0).back(), error);
        EXPECT_TRUE(FileText(output) == earlier) << "the earlier file was replaced";
        engine::VstEffectSource() = {};
        plugin->Hung = false; // not really stuck: it may be asked and close
        EXPECT_EQ(ReadReport(*plugin).processCalls, calls);
        VSTPlugins().TakeAll();
    }
}

// The hanghost plug-ins hang in the program and play in the bridge. After the render in which
// one hung, the next render moves it into the bridge of this bitness: it completes with the
// plug-in's sound, the stuck copy is never called again, and a new open of the library is
// bridged too.
TEST_F(MisbehavingRender, APluginThatHungPlaysOnInTheBridgeOfItsBitness) {
    fVSTHost().ProgramFolder = fs::path(TONVALE_OWN_BRIDGE_PATH).parent_path().string();
    // The song without the plug-in: what the gain halves and what the synth adds to.
    std::ofstream(output, std::ios::binary) << earlier;
    SoundTrack(1, 0);
    for (int i = 0; i < 4; ++i)
        song.Note(1, i * 480, 60 + i, 400, 110);
    ASSERT_TRUE(RenderTo(false, true, false));
    ASSERT_EQ(host.Status(0).back(), "Done");
    const std::vector<int16_t> dry = WavSamples(output);
    const Level dryLevel = LevelOf(dry);
    ASSERT_GT(dryLevel.rms, 20);

    for (const auto& [variant, asInstrument] :
         {std::pair{"hanghost", false}, std::pair{"hanghostsynth", true}}) {
        SCOPED_TRACE(variant);
        song.Reset();
        std::ofstream(output, std::ios::binary) << earlier;
        TVSTPlugin* plugin = OpenVariant(variant);
        ASSERT_NE(plugin, nullptr);
        PlaceIn(*plugin, asInstrument);
        const std::string stopped =
            std::string("Render stopped: tvt_") + variant + " stopped responding";
        ASSERT_TRUE(RenderTo(false, true, false));
        ASSERT_EQ(host.Status(0).back(), stopped);
        ASSERT_TRUE(plugin->Hung);
        EXPECT_TRUE(FileText(output) == earlier);
        vst2::AEffect* stuck = plugin->PVSTEffect;
        const tvt::Report before = InProcessReport(stuck);

        const size_t errorsBefore = host.Errors().size();
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(RenderTo(false, true, false));
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
        EXPECT_TRUE(After(host.Errors(), errorsBefore).empty());
        EXPECT_EQ(host.Status(0).back(), "Done");
        EXPECT_FALSE(plugin->Hung);
        EXPECT_TRUE(plugin->UseBridge && plugin->OwnBridge && plugin->BridgeIsValid);
        EXPECT_TRUE(IsProxyEffect(plugin->PVSTEffect));
        EXPECT_GT(plugin->VendorSpecific(tvt::kTvtIndex, tvt::kTvtProcessCalls, nullptr, 0), 0);

        const std::vector<int16_t> wet = WavSamples(output);
        ASSERT_EQ(wet.size(), dry.size());
        if (!asInstrument) {
            // The insert's gain of 0.5 halves the song.
            const Level level = LevelOf(wet);
            EXPECT_NEAR(level.rms / dryLevel.rms, 0.5, 0.02);
            EXPECT_NEAR(double(level.peak) / dryLevel.peak, 0.5, 0.02);
        } else {
            // The synth's sine comes on top of the preset track.
            std::vector<int16_t> added(wet.size());
            for (size_t i = 0; i < wet.size(); ++i)
                added[i] = int16_t(std::clamp(wet[i] - dry[i], -32768, 32767));
            const Level level = LevelOf(added);
            EXPECT_GT(level.rms, 1000);
            EXPECT_GT(level.peak, 3000);
        }

        // The stuck copy was asked nothing more: only this read-out's own requests count.
        const tvt::Report after = InProcessReport(stuck);
        for (int op = 0; op < tvt::kMaxOpcode; ++op) {
            if (op == vst2::effVendorSpecific) continue;
            EXPECT_EQ(after.opcodeCounts[op], before.opcodeCounts[op]) << "opcode " << op;
        }
        EXPECT_EQ(after.opcodeCounts[vst2::effVendorSpecific],
                  before.opcodeCounts[vst2::effVendorSpecific] + 1);
        EXPECT_EQ(after.processCalls, before.processCalls);

        // A new open of the library goes to the bridge as well.
        TVSTPlugin* again = OpenVariant(variant);
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(again->UseBridge && again->OwnBridge && IsProxyEffect(again->PVSTEffect));
        EXPECT_EQ(again->FuID, plugin->FuID);
        engine::VstEffectSource() = {};
        VSTPlugins().TakeAll();
    }
}

TEST_F(MisbehavingRender, NonFiniteOutputIsSilencedAndNamedOnce) {
    const std::string text =
        "tvt_nanaudio gave invalid samples (not a number or infinite); they were silenced";
    for (bool asInstrument : {false, true}) {
        SCOPED_TRACE(asInstrument ? "instrument" : "effect");
        song.Reset();
        TVSTPlugin* plugin = OpenVariant("nanaudio");
        ASSERT_NE(plugin, nullptr);
        PlaceIn(*plugin, asInstrument);
        int64_t before = nonZero;
        const size_t said = host.Status(1).size();
        ASSERT_TRUE(RenderTo(false, true, false));
        EXPECT_TRUE(host.Errors().empty());
        EXPECT_EQ(host.Status(0).back(), "Done");
        const std::vector<std::string> status1 = After(host.Status(1), said);
        // Said when first met and again at the end, never once per block.
        EXPECT_EQ(std::count(status1.begin(), status1.end(), text), 2);
        EXPECT_EQ(status1.back(), text);
        const std::string wav = FileText(output);
        ASSERT_GT(wav.size(), 44u);
        if (!asInstrument) {
            // The effect's every block was silenced: the whole master is.
            EXPECT_EQ(nonZero, before);
            EXPECT_TRUE(std::all_of(wav.begin() + 44, wav.end(), [](char b) { return b == 0; }));
        } else {
            // The preset track still plays; the instrument's 0.1 never reaches the file.
            EXPECT_GT(nonZero, before);
        }
        engine::VstEffectSource() = {};
        VSTPlugins().TakeAll();
    }
}

TEST_F(MisbehavingRender, NonFiniteParameterValuesNeverReachThePlugin) {
    TVSTPlugin* gain = OpenVariant("gain");
    ASSERT_NE(gain, nullptr);
    gain->SetParameter(0, 0.25f);
    for (float bad : {NAN, INFINITY, -INFINITY}) {
        gain->SetParameter(0, bad);
        EXPECT_EQ(gain->GetParameter(0), 0.25f);
    }
}

} // namespace
} // namespace tv::test
