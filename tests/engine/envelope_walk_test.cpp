/*
 * Steps voices sample by sample through their envelopes and LFOs and compares the levels with the
 * lookup tables and with the times given to the setters. A test builds the tables, fills a voice
 * record, lets the setters derive its steps and then calls a step function once per sample. The
 * position j is passed in, but level, table index and counters live in the record, so the calls
 * must run in order. A volume release also needs its setter and StartVolEnvRelease before the
 * first released step.
 */
#include "engine/voice/envelope_setters.h"
#include "engine/voice/envelopes.h"
#include "engine_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tv::engine {
namespace {

using engine::Tables;

// A voice at the end of its attack (j = 100) with no hold, decaying towards 0.
WNoteWaveRec DecayingVoice(int decayTimecents) {
    WNoteWaveRec v;
    // Equal ends leave no hold, so the decay starts right at position 100.
    v.WVolEnv.Attack = v.WVolEnv.Hold = 100;
    v.WVolEnv.AttackStep = -1;
    v.WVolEnv.Sustain = 0;
    engine::SetDecayVolEnv(v, 0, decayTimecents);
    return v;
}

TEST(VolumeEnvelope, DecayReachesTheTableZeroAfterItsTime) {
    test::BuildEngineTables();
    const int steps = Tables().EnvDecaySteps;
    for (int timecents : {-12000, -6000, -2400, 0, 1200}) {
        WNoteWaveRec v = DecayingVoice(timecents);
        // -12000 means the shortest decay of 5 ms, not the 2^-10 s that the formula would give.
        const double t = timecents == -12000 ? 0.005 : std::exp2(timecents / 1200.0);
        const int step = v.WVolEnv.DecayStep;
        uint32_t j = 100;
        ASSERT_TRUE(engine::VolEnvKeyDown(v, j, 0));
        // The bound only stops a decay that never arrives; the longest case needs about 81 * 1084
        // = 87804 samples.
        while (v.WVolEnv.Envelope > 0 && j < 1000000)
            ASSERT_TRUE(engine::VolEnvKeyDown(v, ++j, 0)) << timecents;
        const double samples = j - 100;
        // The walk itself: 1084 steps of |step| samples, or 1084 / |step| samples.
        const double walk = step > 0 ? double(steps) * step : double(steps) / -step;
        EXPECT_NEAR(samples, walk, std::abs(step)) << timecents;
        // Against the time: off by the rounding of the step count only.
        const double ratio = t * 44100 / steps;
        // For one second the step 41 stands in for 40.68, so the walk takes 44444 samples, 344
        // more than 44100. Steps of several entries per sample get a flat 20 percent instead.
        const double rounding = step > 0 ? std::abs(ratio - step) * steps : 0.2 * t * 44100;
        EXPECT_NEAR(samples, t * 44100, rounding + std::abs(step)) << timecents;
        EXPECT_EQ(v.WVolEnv.Envelope, 0.0f);
    }
}

TEST(VolumeEnvelope, DecayStopsAtSustainOrEndsBelowTheFloor) {
    test::BuildEngineTables();
    WNoteWaveRec held = DecayingVoice(-2400);
    engine::SetSustainVolEnv(held, 0, 200); // 0.1
    uint32_t j = 100;
    // Sustain starts at 0.1, and its rise to 1 is the loop's sign that the level is now held.
    while (held.WVolEnv.Sustain < 1 && j < 100000)
        ASSERT_TRUE(engine::VolEnvKeyDown(held, j++, 0.0001f));
    EXPECT_LE(held.WVolEnv.Envelope, 0.1f);
    EXPECT_GT(held.WVolEnv.Envelope, 0.099f);
    const float level = held.WVolEnv.Envelope;
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(engine::VolEnvKeyDown(held, j++, 0.0001f));
    // Exact equality: a held level must not drift over 1000 samples.
    EXPECT_EQ(held.WVolEnv.Envelope, level);

    WNoteWaveRec ending = DecayingVoice(-2400);
    engine::SetSustainVolEnv(ending, 0, 1000); // 0.001, below a floor of 0.002
    j = 100;
    while (engine::VolEnvKeyDown(ending, j, 0.002f) && j < 100000)
        ++j;
    // Shows that the walk ended by its return value and not by the loop's bound.
    EXPECT_LT(j, 100000u);
    EXPECT_LT(ending.WVolEnv.Envelope, 0.002f);
    // Still above the sustain level, so the floor ended the voice and not the sustain.
    EXPECT_GT(ending.WVolEnv.Envelope, 0.001f);
}

TEST(VolumeEnvelope, ShortReleaseWalksSeveralEntriesPerSample) {
    test::BuildEngineTables();
    WNoteWaveRec v;
    v.WVolEnv.Envelope = 1;
    engine::SetReleaseVolEnv(v, 0, -11999); // 43 samples, 25 entries per sample
    // 1084 entries over 43 samples are 25.2 per sample, cut to 25.
    ASSERT_EQ(v.WVolEnv.ReleaseStep, -25);
    engine::StartVolEnvRelease(v);
    EXPECT_EQ(v.WVolEnvIx, 0);
    int samples = 0;
    while (engine::VolEnvReleased(v, 1e-9f)) {
        ++samples;
        // The first sample reads entry 0 and the 42nd entry 25 * 41 = 1025, still inside the
        // decay.
        ASSERT_EQ(v.WVolEnv.Envelope, Tables().EnvDecayTable[25 * (samples - 1)]) << samples;
    }
    EXPECT_EQ(samples, 42); // the release count ends it on its 43rd sample
}

TEST(VolumeEnvelope, ReleaseStartsAtTheCurrentLevel) {
    test::BuildEngineTables();
    WNoteWaveRec v;
    v.WVolEnv.Envelope = 0.44933f;
    engine::SetReleaseVolEnv(v, 0, 0); // 40 samples per step
    engine::StartVolEnvRelease(v);
    // The start looks up the table position of the current level, so the release goes on from
    // 0.449 without a jump to full volume.
    EXPECT_EQ(v.WVolEnvIx, 100);
    EXPECT_EQ(v.WVolEnv.CountStep, 40);
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(engine::VolEnvReleased(v, 1e-6f));
    EXPECT_EQ(v.WVolEnvIx, 101);
    EXPECT_EQ(v.WVolEnv.Envelope, Tables().EnvDecayTable[101]);
    // A zero-filled voice (release count 0) ends at once instead of counting down from 2^32.
    WNoteWaveRec empty;
    EXPECT_FALSE(engine::VolEnvReleased(empty, 0));
}

TEST(VolumeEnvelope, ShortAttackIsAStraightLine) {
    test::BuildEngineTables();
    WNoteWaveRec v;
    v.WVolEnv.Delay = 10;
    engine::SetAttackVolEnv(v, 0, -5187); // 0.04998 s
    ASSERT_EQ(v.WVolEnv.AttackStep, -1);
    for (uint32_t j = 0; j < 10; ++j)
        engine::VolEnvKeyDown(v, j, 0);
    EXPECT_EQ(v.WVolEnv.Envelope, 0.0f);
    const uint32_t end = v.WVolEnv.Attack;
    // The first attack sample already rises by one step, hence j - 9 after a delay of 10.
    for (uint32_t j = 10; j < end; ++j) {
        engine::VolEnvKeyDown(v, j, 0);
        // The tolerance is just over one sample's rise, 1 / 2204 = 0.00045.
        ASSERT_NEAR(v.WVolEnv.Envelope, (j - 9) * v.WVolEnv.AttackStepS, 5e-4) << j;
    }
    EXPECT_NEAR(v.WVolEnv.Envelope, 1, 1e-3);
    // At its end the attack is set to exactly 1, whatever the added steps came to.
    engine::VolEnvKeyDown(v, end, 0);
    EXPECT_EQ(v.WVolEnv.Envelope, 1.0f);
}

TEST(VolumeEnvelope, LongAttackFollowsTheCurve) {
    test::BuildEngineTables();
    WNoteWaveRec v;
    v.WVolEnv.Delay = 10;
    engine::SetAttackVolEnv(v, 0, 0); // 1 s: trunc(44100 / 500) + 1 = 89 samples per step
    ASSERT_EQ(v.WVolEnv.AttackStep, 88);
    uint32_t reads = 0;
    for (uint32_t j = 10; j < v.WVolEnv.Attack; ++j) {
        engine::VolEnvKeyDown(v, j, 0);
        // The first curve entry is read after 88 samples of counting, then one every 89.
        reads = j < 98 ? 0 : (j - 98) / 89 + 1;
        // The level stays at 0 until the first read and then keeps the last entry read between two
        // reads.
        const float expected = reads == 0 ? 0.0f : Tables().AttackCurve[reads - 1];
        ASSERT_EQ(v.WVolEnv.Envelope, expected) << j;
    }
    EXPECT_EQ(reads, 495u); // 495 steps of 89 samples fit into the one-second attack
    engine::VolEnvKeyDown(v, v.WVolEnv.Attack, 0);
    EXPECT_EQ(v.WVolEnv.Envelope, 1.0f);
}

TEST(ModulationEnvelope, DecaysLinearlyAfterHoldAndReleasesToZero) {
    test::BuildEngineTables();
    WNoteWaveRec v;
    v.WModEnv.Attack = 10;
    v.WModEnv.Hold = 20;
    v.WModEnv.AttackStep = -1;
    engine::SetSustainModEnv(v, 0, 500);
    engine::SetDecayModEnv(v, 0, -2400); // 0.25 s: 1 / 11025 per sample
    engine::ModEnvPiece piece;
    for (uint32_t j = 0; j <= 25; ++j)
        engine::ModEnvKeyDown(v, j, piece);
    // This piece touched the hold phase: no decay in it.
    EXPECT_EQ(v.WModEnv.Envelope, 1.0f);
    // A fresh piece forgets the hold phase, so the decay can begin.
    piece = {};
    for (uint32_t j = 26; j < 26 + 1000; ++j)
        engine::ModEnvKeyDown(v, j, piece);
    EXPECT_NEAR(v.WModEnv.Envelope, 1 - 1000 / 11025.0, 1e-4);
    for (uint32_t j = 1026; j < 20000; ++j)
        engine::ModEnvKeyDown(v, j, piece);
    // The decay needs about 5512 samples to 0.5 and may stop one decrement away from it.
    EXPECT_NEAR(v.WModEnv.Envelope, 0.5, 1 / 11025.0);

    engine::SetReleaseModEnv(v, 0, -2400);
    engine::ModEnvPiece released;
    for (int i = 0; i < 1000; ++i)
        engine::ModEnvReleased(v, released);
    // The release falls at the rate of a full-scale release, 1 / 11025 per sample, so from 0.5 it
    // takes half the time.
    EXPECT_NEAR(v.WModEnv.Envelope, 0.5 - 1000 / 11025.0, 1e-4);
    for (int i = 0; i < 10000; ++i)
        engine::ModEnvReleased(v, released);
    EXPECT_FALSE(released.Release);
    EXPECT_LE(v.WModEnv.Envelope, v.WModEnv.ReleaseDec);
    EXPECT_GE(v.WModEnv.Envelope, 0.0f);
}

TEST(Lfo, EightHertzAdvancesPointThreeSevenEntriesPerSample) {
    test::BuildEngineTables();
    WNoteWaveRec v;
    engine::SetVibLFOfactor(v, 0, 0);
    engine::SetdelayVibLFO(v, 0, -12000);
    // Replaces the setter's result with a delay of five samples.
    v.WdelayVibLFO = 5;
    for (uint32_t j = 0; j < 5; ++j)
        EXPECT_FALSE(engine::VibLfoStep(v, j));
    EXPECT_EQ(v.WVibLFOTick, 0u);
    for (uint32_t j = 5; j < 1005; ++j) {
        // Taken before the call, because a step outputs the entry at the current phase and only
        // then advances.
        const uint32_t entry = v.WVibLFOTick >> 16;
        engine::VibLfoStep(v, j);
        ASSERT_EQ(v.WVibLFO, Tables().LfoSine[entry]);
    }
    EXPECT_NEAR(v.WVibLFOTick / 65536.0 / 1000, 0.3708, 5e-5);
    // One period is 2000 entries: past the table's end the phase restarts at entry 0.
    uint32_t j = 1005;
    while (v.WVibLFOTick < 2000u << 16)
        engine::VibLfoStep(v, j++);
    engine::VibLfoStep(v, j++);
    // The restarting step outputs entry 0 and does not advance; the overshoot past the end is
    // dropped.
    EXPECT_EQ(v.WVibLFOTick, 0u);
    EXPECT_EQ(v.WVibLFO, 0.0f);
}

TEST(Lfo, VolumeDepthMakesTremoloGains) {
    test::BuildEngineTables();
    WNoteWaveRec v;
    v.WModLFOfactor = 500 << 16; // a quarter period per sample
    v.WModLFOToVolume = -100;
    v.WVibLFOfactor = 500 << 16;
    v.WVibLFOToVol = 60;
    engine::ModLfoStep(v, 0);
    engine::VibLfoStep(v, 0);
    EXPECT_TRUE(engine::ModLfoStep(v, 1)); // entry 500: the sine's top
    EXPECT_TRUE(engine::VibLfoStep(v, 1));
    // Depths are centibels: at the sine's top of 1, -100 gives a gain of 0.316 and 60 gives 1.995.
    EXPECT_NEAR(v.WVolumeModLFOValue, std::pow(10.0, -100 * v.WModLFO / 200.0), 1e-6);
    EXPECT_NEAR(v.WVolumeVibLFOValue, std::pow(10.0, 60 * v.WVibLFO / 200.0), 1e-6);
}

// Many LFO steps at once land where as many single steps land, across restarts at the table's
// end, from a phase beyond it, and without increment.
TEST(LfoSteps, ManyAtOnceAsOneByOne) {
    const uint32_t end = uint32_t(kLfoSineSize) << 16;
    const struct {
        uint32_t tick, factor;
    } cases[] = {{0, 24315},  {end - 5, 24315}, {end, 24315}, {end + 7, 900000},
                 {123456, 1}, {777, 0},         {end + 1, 0}, {0, end}};
    for (const auto& c : cases)
        for (int n : {0, 1, 2, 5, 517, 2048, 20000}) {
            SCOPED_TRACE(testing::Message() << c.tick << " + " << c.factor << " x " << n);
            // The arbitrary index shows that zero steps leave it untouched in both ways.
            uint32_t one = c.tick, index = 12345;
            for (int k = 0; k < n; ++k)
                index = StepLfoIndex(one, c.factor);
            uint32_t many = c.tick, lastIndex = 12345;
            EXPECT_EQ(AdvanceLfo(many, c.factor, n, lastIndex), n > 0);
            EXPECT_EQ(many, one);
            EXPECT_EQ(lastIndex, index);
        }
}

} // namespace
} // namespace tv::engine
