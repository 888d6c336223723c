// VST effects in a render: one effect with its mix value, which chains take part, a bus as an
// insert on the sum of its channels, the main chain on the master and the flush of tails.
#include "engine/render/vst_effects.h"
#include "engine/render/vst_instruments.h"
#include "tests/engine/fake_vst_plugin.h"

#include <gtest/gtest.h>

#include <array>

namespace tv::engine {
namespace {

using test::FakeVstPlugin;
// Runs the effect code on fake plugins of gain 2, so that each pass shows in the samples as well
// as in the block counters. ProcessVSTEffect is tested alone, then VstEffectStage. There Check
// comes first: from the chains, the channels with notes, the destination and the bypass flag it
// settles what takes part, and the handlers and Purge act on that. The chains hold pointers to the
// fixture's plugins, so the counters carry over from one stage to the next within a test.
constexpr int kFrames = 64;

// The result is the input's share plus the effect's: at mix 30, 0.7 x 1 + 0.3 x 2 = 1.3. At mix 0
// the two entry points differ, since process yields the effect's output 2 while processReplacing
// leaves the input at 1.
TEST(ProcessVstEffect, ReplacingOrMixedByMixVal) {
    struct Case {
        const char* what;
        bool canReplacing, replace;
        int mixVal;
        float want; // output for input 1 with an effect of gain 2
    };
    const Case cases[] = {
        {"mix 30 with process", false, false, 30, 0.7f + 0.3f * 2},
        {"mix 30 with processReplacing", true, false, 30, 0.7f + 0.3f * 2},
        {"mix 100 is all effect", false, false, 100, 2},
        {"replace ignores the mix", true, true, 30, 2},
        {"mix 0 with process is the output", false, false, 0, 2},
        {"mix 0 with processReplacing keeps the input", true, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeVstPlugin fake(c.canReplacing);
        fake.Plugin.replace = c.replace;
        fake.Plugin.MixVal = int16_t(c.mixVal);
        // The scratch memory starts at 9 so that reading it before it is written would spoil the
        // expected value.
        std::vector<float> l(kFrames, 1.0f), r(kFrames, 1.0f), scratch(4 * kFrames, 9.0f);
        ProcessVSTEffect(fake.Plugin, l.data(), r.data(), kFrames, scratch.data());
        for (int i = 0; i < kFrames; ++i) {
            ASSERT_FLOAT_EQ(l[size_t(i)], c.want) << i;
            ASSERT_FLOAT_EQ(r[size_t(i)], c.want) << i;
        }
    }
}

class VstEffectStageTest : public testing::Test {
protected:
    VstEffectStageTest() {
        // With replace set the mix value plays no part, so one run of a plugin exactly doubles the
        // signal.
        for (FakeVstPlugin* f : {&main_, &extra_, &bus_, &busOff_}) {
            f->Plugin.replace = true;
            f->Plugin.chk = true;
        }
        busOff_.Plugin.chk = false;
        notes_.fill(false);
    }
    VstEffectChains Chains(int tag) {
        VstEffectChains c;
        c.Main = {&main_.Plugin};
        c.PreProcTag = tag;
        c.MainExtra = {&extra_.Plugin};
        // Bus[0] is the bus that ChannelBus calls 1, because 0 there means no bus. The second
        // effect is switched off and must stay idle although its chain runs.
        c.Bus[0] = {&bus_.Plugin, &busOff_.Plugin};
        c.Bus[1] = {&busOff_.Plugin};
        return c;
    }
    FakeVstPlugin main_, extra_, bus_, busOff_;
    std::array<bool, 64> notes_{};
};

// The tag limits only the Main chain: 0 runs it for both destinations, 1 for speakers only, 2 for
// the file only. MainExtra ignores the tag, but a file per channel or the bypass silences both.
TEST_F(VstEffectStageTest, MainChainByDestinationAndTag) {
    struct Case {
        const char* what;
        int tag;
        VstEffectDestination dest;
        bool bypass;
        int mainBlocks, extraBlocks;
    };
    const Case cases[] = {
        {"file, both", 0, {false, false, true}, false, 1, 1},
        {"file, speakers only", 1, {false, false, true}, false, 0, 1},
        {"file, file only", 2, {false, false, true}, false, 1, 1},
        {"speakers, file only", 2, {false, true, false}, false, 0, 1},
        {"speakers, speakers only", 1, {false, true, false}, false, 1, 1},
        {"file per channel", 0, {false, false, true, true}, false, 0, 0},
        {"bypass all", 0, {false, true, true}, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The plugins are shared by all cases, so the counters must start again from 0 for each.
        main_.Blocks = extra_.Blocks = 0;
        VstEffectStage stage(kFrames);
        stage.Check(Chains(c.tag), notes_, c.dest, c.bypass);
        std::vector<float> l(kFrames, 3276.7f), r(kFrames, 3276.7f);
        if (stage.HasMainEffects()) stage.HandleMainEffects(l.data(), r.data());
        EXPECT_EQ(main_.Blocks, c.mainBlocks);
        EXPECT_EQ(extra_.Blocks, c.extraBlocks);
        // Each run doubles the level: two runs give 1 << 2 = 4, none gives 1 and leaves the input
        // as it was.
        const float gain = float(1 << (c.mainBlocks + c.extraBlocks));
        EXPECT_NEAR(l[0], 3276.7f * gain, 0.01f);
    }
}

TEST_F(VstEffectStageTest, BusRunsItsSwitchedOnEffectsOnTheSumHeardOnce) {
    // Channel 8 has notes but no bus, and channel 9 below has a bus but no notes.
    notes_[3] = notes_[5] = notes_[6] = notes_[8] = true;
    VstEffectChains chains = Chains(0);
    chains.ChannelBus[3] = 1;
    chains.ChannelBus[5] = 1;
    chains.ChannelBus[6] = 2; // a bus whose effects are all off
    chains.ChannelBus[9] = 1; // no notes on this channel
    VstEffectStage stage(kFrames);
    stage.Check(chains, notes_, {false, false, true}, false);
    ASSERT_TRUE(stage.HasEffects());
    // An entry is the bus number only if the channel has notes and its bus has an effect switched
    // on; otherwise it is 0 and the channel stays dry.
    EXPECT_EQ(stage.ChannelToActiveBus()[3], 1);
    EXPECT_EQ(stage.ChannelToActiveBus()[5], 1);
    EXPECT_EQ(stage.ChannelToActiveBus()[6], 0);
    EXPECT_EQ(stage.ChannelToActiveBus()[9], 0);

    std::array<std::vector<float>, 64> l, r;
    for (int ch = 0; ch < 64; ++ch) {
        // Each channel gets a level of its own, so a sum tells which channels went into it.
        l[size_t(ch)].assign(kFrames, float(ch) * 100);
        r[size_t(ch)].assign(kFrames, float(ch) * 100);
    }
    stage.HandleBusEffects([&](int ch) { return l[size_t(ch)].data(); },
                           [&](int ch) { return r[size_t(ch)].data(); });
    EXPECT_EQ(bus_.Blocks, 1);
    EXPECT_EQ(busOff_.Blocks, 0);
    EXPECT_NEAR(l[3][0], (300 + 500) * 2.0f, 0.01f); // the sum, through the effect
    EXPECT_EQ(l[5][0], 0.0f);                        // heard only through the bus
    EXPECT_EQ(l[6][0], 600.0f);                      // mixed dry
    EXPECT_EQ(l[8][0], 800.0f);
}

TEST_F(VstEffectStageTest, PurgeFlushesWhatRanAndSwitchesItOffUnlessBypassed) {
    notes_[3] = true;
    VstEffectChains chains = Chains(0);
    chains.ChannelBus[3] = 1;
    {
        // Under bypass nothing takes part, so Purge has nothing to flush and must not switch any
        // plugin off.
        VstEffectStage stage(kFrames);
        stage.Check(chains, notes_, {false, false, true}, true);
        EXPECT_FALSE(stage.HasEffects());
        EXPECT_TRUE(stage.Purge([](int) {}).empty());
        EXPECT_EQ(main_.MainsOff + bus_.MainsOff, 0);
    }
    main_.Tail = 1;
    main_.TailDecay = 1; // never quiet
    VstEffectStage stage(kFrames);
    stage.Check(chains, notes_, {false, false, true}, false);
    const std::vector<int> blocks = stage.Purge([](int) {});
    // Three plugins are switched off but two counts come back, one for the main side and one for
    // the bus. The constant tail of main_ drives the first to the upper limit, while the silent
    // bus stops at the minimum.
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0], kPurgeMaxBlocks);
    EXPECT_EQ(blocks[1], kPurgeMinBlocks);
    EXPECT_EQ(main_.MainsOff, 1);
    EXPECT_EQ(extra_.MainsOff, 1);
    EXPECT_EQ(bus_.MainsOff, 1);
    EXPECT_EQ(busOff_.MainsOff, 0);
}

} // namespace
} // namespace tv::engine
