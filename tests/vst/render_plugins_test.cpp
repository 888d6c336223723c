// Real plug-ins from Debian's dpf-plugins-vst in the render's VST stages: an instrument bound
// to a track and played for a few blocks, a reverb on a bus, and both flushed at the end.
#include "core/song.h"
#include "engine/render/vst_effects.h"
#include "engine/render/vst_instruments.h"
#include "tests/vst/vst_fixture.h"

#include <array>
#include <cmath>
#include <filesystem>

namespace tv::test {
namespace {

constexpr int kBlock = 2048;

// As with the tempo record, the block size is set after the base class has put in its own, and the
// playing bit after InitVstTimeInfo, which would overwrite it.
class RenderPlugins : public VstHostTest {
protected:
    void SetUp() override {
        VstHostTest::SetUp();
        host().SetBlockSize(kBlock);
        InitVstTimeInfo(500000);
        VstTimeInfoPlaying(true);
    }
    // The plug-in, switched on; nullptr when the package is not installed.
    TVSTPlugin* OpenReal(const std::string& name) {
        const std::string path = std::string(TVT_DPF_DIR) + "/" + name;
        if (!std::filesystem::exists(path)) return nullptr;
        auto plugin = std::make_unique<TVSTPlugin>();
        if (!plugin->Open(path, TINVALID, false)) return nullptr;
        // The list takes ownership; p remains a plain pointer into it. Block size and sample rate
        // are set before MainsChanged(true) because a plug-in prepares its buffers for them when
        // it is switched on.
        TVSTPlugin* p = VSTPlugins().Add(std::move(plugin));
        p->SetBlockSize(kBlock);
        p->SetSampleRate(44100);
        p->MainsChanged(true);
        return p;
    }
};

TEST_F(RenderPlugins, InstrumentOnATrackAndReverbOnABus) {
    TVSTPlugin* synth = OpenReal("Kars-vst.so");
    TVSTPlugin* reverb = OpenReal("MaFreeverb-vst.so");
    if (!synth || !reverb) GTEST_SKIP() << "dpf-plugins-vst is missing in " << TVT_DPF_DIR;
    reverb->chk = true;
    reverb->MixVal = 50;

    auto song = std::make_unique<SongGlobals>();
    TrackInfoRec& track = song->TrackInfo[1];
    track.VSTInstrument = synth;
    // Channel 3 ties the stages together: the track plays on it, ChannelBus sends it to the bus,
    // notes marks it as used, the event carries it and the peak is read from l[3]. Changing one of
    // them means changing all.
    track.MidiChnl = 3;
    track.Data.resize(1);
    engine::VstInstrumentSet instruments;
    engine::VstInstrumentSet::Options options;
    options.BlockSize = kBlock;
    // The pause callback does nothing, so the test does not wait in real time.
    options.Pause = [](int) {};
    instruments.Create(*song, 1, options);
    ASSERT_EQ(instruments.Count(), 1);

    engine::VstEffectChains chains;
    chains.Bus[0] = {reverb};
    chains.ChannelBus[3] = 1;
    std::array<bool, 64> notes{};
    notes[3] = true;
    engine::VstEffectStage effects(kBlock);
    effects.Check(chains, notes, {false, false, true}, false);
    ASSERT_TRUE(effects.HasEffects());

    // A note-on for key 60 is handed over before the first block, so that the instrument has it
    // when ProcessAll runs.
    TrackDataRec on;
    on.Trck = 1;
    on.Ctrl = 0x90;
    on.Chnl = 3;
    on.Note = 60;
    on.Vel = 100;
    instruments.HandleEvent(track, 1, on, 100, false, false, false);
    // One buffer per channel and side; r starts as a copy of l. The lambdas give out pointers into
    // these vectors, which are refilled below but must not be resized.
    std::vector<std::vector<float>> l(64, std::vector<float>(kBlock)), r = l;
    auto left = [&](int ch) { return l[size_t(ch)].data(); };
    auto right = [&](int ch) { return r[size_t(ch)].data(); };
    float peak = 0;
    for (int block = 0; block < 8; ++block) {
        for (auto& b : l)
            std::fill(b.begin(), b.end(), 0.0f);
        for (auto& b : r)
            std::fill(b.begin(), b.end(), 0.0f);
        // The order is the path of the sound: the clock moves on, the instrument renders, its
        // output is mixed into the channel buffers, and the bus effects then work on that mix.
        // Effects run any earlier would find cleared buffers.
        UpdateVstTimeInfo();
        instruments.ProcessAll();
        instruments.MixInto(*song, left, right);
        effects.HandleBusEffects(left, right);
        for (int i = 0; i < kBlock; ++i)
            peak = std::max(peak, std::fabs(l[3][size_t(i)]));
    }
    // 30 of 32768 is about a thousandth of full scale, and the peak is taken over all eight
    // blocks, about 0.37 seconds.
    EXPECT_GT(peak, 30.0f); // well above silence in the 16-bit scale
    EXPECT_FALSE(instruments.Failed(0));

    instruments.AllNotesOff(*song, 0);
    // The result has one block count per flushed effect, here for the single reverb, and must stay
    // within the purge limits.
    const std::vector<int> flushed = effects.Purge([](int) {});
    ASSERT_EQ(flushed.size(), 1u);
    EXPECT_GE(flushed[0], engine::kPurgeMinBlocks);
    EXPECT_LE(flushed[0], engine::kPurgeMaxBlocks);
}

} // namespace
} // namespace tv::test
