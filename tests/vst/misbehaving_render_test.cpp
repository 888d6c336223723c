// Test plug-ins that misbehave in their audio call, as the instrument of a track and as a main
// effect of a render to a WAV file: a throw ends the render with the plug-in's name, drops the
// new file and keeps the earlier one byte for byte; non-finite output is silenced and named
// once; a well-behaved plug-in in the same places commits its file and says "Done".
#include "engine/render/vst_effects.h"
#include "tests/engine/song_render_fixture.h"
#include "tests/support/temp_files.h"
#include "tests/vst/vst_fixture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace tv::test {
namespace {

namespace fs = std::filesystem;

std::string FileText(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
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

// A plug-in that hung earlier in the run is never called again: a later render that uses it
// ends at once with its name instead of committing a file without it.
TEST_F(MisbehavingRender, APluginThatHungBeforeEndsTheNextRenderAtOnce) {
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
