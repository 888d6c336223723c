// The volume envelope as rendered on a looped DC sample: delay, attack, hold, decay to sustain
// and release lengths in samples from the timecent values, the release option and the floor.
#include "voice_loop_fixture.h"

#include "engine/voice/lookup_tables.h"

#include <algorithm>
#include <cmath>

namespace tv::test {
namespace {

constexpr int kFs = 44100;
constexpr float kDc = 10000;

long Samples(int timecents) {
    return std::lrint(std::exp2(timecents / 1200.0) * kFs);
}

// First table index whose level is at or below `level`.
long TableIndex(float level) {
    const auto& t = engine::Tables().EnvDecayTable;
    long i = 0;
    while (i < 1499 && t[size_t(i)] > level)
        ++i;
    return i;
}

// First table index whose level is below `level`.
long TableIndexBelow(float level) {
    const auto& t = engine::Tables().EnvDecayTable;
    long i = 0;
    while (i < 1499 && t[size_t(i)] >= level)
        ++i;
    return i;
}

class VoiceEnvelopeTest : public VoiceLoopTest {
protected:
    RPresetData& Dc(std::vector<std::pair<int, int>> gens) {
        gens.push_back({gen::sampleModes, 1});
        return Zone(waves::Dc(4000, int16_t(kDc)), 10, 3990, gens);
    }
    // The envelope level of output sample k (centre pan halves the sample).
    static float Level(const VoiceRig& rig, long k) { return rig.Left[size_t(k)] / (kDc * 0.5f); }
    static long FirstAtLeast(const VoiceRig& rig, float level, long from = 0) {
        for (size_t k = size_t(from); k < rig.Left.size(); ++k)
            if (Level(rig, long(k)) >= level) return long(k);
        return -1;
    }
    static long FirstBelow(const VoiceRig& rig, float level, long from) {
        for (size_t k = size_t(from); k < rig.Left.size(); ++k)
            if (Level(rig, long(k)) < level) return long(k);
        return -1;
    }
};

TEST_F(VoiceEnvelopeTest, DelayAndLinearAttack) {
    // 0.25 s delay, 30 ms attack (linear: at most 50 ms).
    RPresetData& p = Dc({{gen::delayVolEnv, -2400}, {gen::attackVolEnv, -6071}});
    VoiceRig rig;
    rig.NoteOn(&p, 0, 60);
    rig.Render(kFs);
    const long delay = Samples(-2400), attack = delay + Samples(-6071);
    EXPECT_EQ(FirstAbove(rig.Left, 0), delay);
    // n steps of 1/n: the last one lands on 1 (within float rounding) just before the end.
    EXPECT_NEAR(FirstAtLeast(rig, 1.0f), attack, 1);
    EXPECT_FLOAT_EQ(Level(rig, attack), 1.0f);
    // A straight line: half way at half the attack.
    EXPECT_NEAR(Level(rig, (delay + attack) / 2), 0.5f, 0.01f);
}

TEST_F(VoiceEnvelopeTest, CurvedAttackHoldDecayToSustain) {
    // 0.5 s attack (curved), 0.2 s hold, 1 s decay to 6 dB below the peak.
    RPresetData& p = Dc({{gen::attackVolEnv, -1200},
                         {gen::holdVolEnv, -2786},
                         {gen::decayVolEnv, 0},
                         {gen::sustainVolEnv, 60}});
    VoiceRig rig;
    rig.NoteOn(&p, 0, 60);
    rig.Render(2 * kFs, 1000);
    const long attack = Samples(-1200);
    const long hold = attack + Samples(-2786);
    const long decayStep = std::lrint(double(kFs) / engine::Tables().EnvDecaySteps);
    const float sustain = float(std::pow(10.0, -60 / 200.0));

    // Curve entry k is read at sample 44 + 45 k (steps of trunc(n / 500) + 1 samples); the curve
    // tops out at 1 a few entries before its end.
    const auto& curve = engine::Tables().AttackCurve;
    const long top = long(std::find(curve.begin(), curve.end(), 1.0f) - curve.begin());
    EXPECT_EQ(FirstAtLeast(rig, 1.0f), 44 + 45 * top);
    EXPECT_LE(44 + 45 * top, attack);
    EXPECT_FLOAT_EQ(Level(rig, 44 + 45 * 200), curve[200]);
    // The level holds at 1, then the decay's first table step follows one step later.
    EXPECT_EQ(FirstBelow(rig, 1.0f, attack), hold + decayStep);
    // The decay reaches the sustain level after TableIndex(sustain) steps and stays there.
    const long reached = FirstBelow(rig, sustain + 1e-6f, attack);
    EXPECT_NEAR(reached, hold + decayStep * TableIndex(sustain), decayStep);
    EXPECT_NEAR(Level(rig, 2 * kFs - 1), Level(rig, reached), 1e-6f);
    EXPECT_LE(Level(rig, 2 * kFs - 1), sustain);
}

TEST_F(VoiceEnvelopeTest, ReleaseLengthAndReleaseOption) {
    for (int option : {1, 0, 2}) {
        SCOPED_TRACE(option);
        engine::VoiceSettings().ReleaseEnvDecay = option;
        RPresetData& p = Dc({{gen::releaseVolEnv, -1200}}); // 0.5 s
        VoiceRig rig;
        TrackDataRec* e = rig.NoteOn(&p, 0, 60);
        rig.Render(kFs / 10);
        rig.NoteOff(e);
        rig.Render(kFs);
        EXPECT_EQ(rig.Notes(), 0);
        const double n = Samples(-1200) * (option == 0 ? 1.4 : option == 2 ? 0.8 : 1.0);
        const long step = long(n / engine::Tables().EnvDecaySteps);
        // From level 1 the walk ends below the floor after TableIndexBelow(floor) steps.
        const long end = LastAbove(rig.Left, 0) + 1 - kFs / 10;
        EXPECT_NEAR(end, step * TableIndexBelow(engine::kDefaultEnvelopeFloor), step + 1);
        EXPECT_LE(end, long(std::lrint(n)));
    }
}

TEST_F(VoiceEnvelopeTest, VoiceEndsBelowTheEnvelopeFloor) {
    RPresetData& p = Dc({{gen::releaseVolEnv, 0}}); // 1 s
    VoiceRig rig;
    rig.Ctx().EnvelopeFloor = 0.1f;
    TrackDataRec* e = rig.NoteOn(&p, 0, 60);
    rig.Render(kFs / 10);
    rig.NoteOff(e);
    rig.Render(kFs);
    EXPECT_EQ(rig.Notes(), 0);
    EXPECT_GE(Level(rig, LastAbove(rig.Left, 0)), 0.1f);
    // The level falls below 0.1 after about 288 of 1084 table steps of a 1 s release.
    EXPECT_LT(LastAbove(rig.Left, 0) - kFs / 10, kFs * 3 / 10);
}

TEST_F(VoiceEnvelopeTest, SustainBelowTheFloorEndsTheVoiceInItsDecay) {
    RPresetData& p = Dc({{gen::decayVolEnv, -1200}, {gen::sustainVolEnv, 1000}});
    VoiceRig rig;
    rig.NoteOn(&p, 0, 60);
    rig.Render(kFs);
    EXPECT_EQ(rig.Notes(), 0);
}

TEST_F(VoiceEnvelopeTest, KeyUpBeforeTheFirstSampleReleasesFromFullLevel) {
    RPresetData& p = Dc({{gen::attackVolEnv, 0}, {gen::releaseVolEnv, -1200}});
    VoiceRig rig;
    TrackDataRec* e = rig.NoteOn(&p, 0, 60);
    rig.NoteOff(e);
    rig.Render(100);
    EXPECT_NEAR(Level(rig, 0), 1.0f, 0.01f);
}

} // namespace
} // namespace tv::test
