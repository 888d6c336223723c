// Loop modes, sample ends and interpolation of the voice loop.
#include "voice_loop_fixture.h"

#include "engine/voice/envelopes.h"

#include <algorithm>
#include <cmath>

namespace tv::test {
namespace {

constexpr int kFs = 44100;

float MaxStep(const std::vector<float>& x, size_t from, size_t to) {
    float m = 0;
    for (size_t i = from + 1; i < to; ++i)
        m = std::max(m, std::abs(x[i] - x[i - 1]));
    return m;
}

TEST_F(VoiceLoopTest, LoopModeOneKeepsSoundingAndTheSeamIsSmooth) {
    // Ten periods of 100 points; the last period loops.
    RPresetData& p = Zone(waves::Sine(100, 10), 900, 1000, {{gen::sampleModes, 1}});
    const struct {
        int key;
        double step;
    } cases[] = {{60, 1.0}, {62, std::exp2(2 / 12.0)}, {55, std::exp2(-5 / 12.0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        VoiceRig rig;
        rig.NoteOn(&p, 0, c.key);
        rig.Render(kFs);
        EXPECT_EQ(rig.Notes(), 1);
        // The waveform's own largest step: 2 pi A / period per sample, times the step.
        const float own = float(2 * M_PI * 16000 / 100 * c.step * 0.5);
        EXPECT_LE(MaxStep(rig.Left, 200, rig.Left.size()), own * 1.01f + 1);
        EXPECT_GT(MaxStep(rig.Left, size_t(kFs) - 500, size_t(kFs)), own * 0.9f);
    }
}

TEST_F(VoiceLoopTest, AfterReleaseModeThreePlaysToTheEndAndModeOneLoopsOn) {
    for (int mode : {3, 1}) {
        SCOPED_TRACE(mode);
        // Loop over the second period; release 2 s so that only the sample end stops the voice.
        RPresetData& p = Zone(waves::Sine(100, 10), 100, 200,
                              {{gen::sampleModes, mode}, {gen::releaseVolEnv, 1200}});
        VoiceRig rig;
        TrackDataRec* e = rig.NoteOn(&p, 0, 60);
        rig.Render(kFs / 2);
        EXPECT_EQ(rig.Notes(), 1); // loops while held
        EXPECT_GT(MaxStep(rig.Left, kFs / 2 - 200, kFs / 2), 100);
        rig.NoteOff(e);
        rig.Render(kFs / 10);
        if (mode == 1) {
            EXPECT_EQ(rig.Notes(), 1);
            continue;
        }
        EXPECT_EQ(rig.Notes(), 0);
        // From a position inside the loop (100..199) to the end (1000): 800 to 900 samples.
        const long tail = LastAbove(rig.Left, 0) - (kFs / 2 - 1);
        EXPECT_GE(tail, 790);
        EXPECT_LE(tail, 900);
    }
}

TEST_F(VoiceLoopTest, NonLoopingVoiceEndsAtTheSampleEnd) {
    RPresetData& p = Zone(waves::Dc(1000), 0, 0);
    VoiceRig rig;
    rig.NoteOn(&p, 0, 60);
    rig.Render(4000, 300); // across several pieces
    EXPECT_EQ(rig.Notes(), 0);
    // Positions 0..998 play: the next sample i + 1 must lie inside the data.
    EXPECT_EQ(LastAbove(rig.Left, 0), 998);
}

// A voice whose level is 1 from its first sample and whose step is fixed: out[k] is the
// interpolated sample at k x step (x 0.5 for the centre pan).
engine::WNoteWaveRec& FixedStep(TrackDataRec* e, uint32_t step) {
    engine::WNoteWaveRec& v = *e->E->WTRz.at(0);
    v.WVolEnv.Delay = v.WVolEnv.Attack = v.WVolEnv.Hold = 0;
    v.WVolEnv.Sustain = 1;
    v.WShiftFactorPW = v.WShiftFactorOld = float(step) / 32768;
    v.WcShiftFactor = step;
    return v;
}

TEST_F(VoiceLoopTest, QuadraticFractionRules) {
    std::vector<int16_t> data(200);
    for (size_t n = 0; n < data.size(); ++n)
        data[n] = int16_t((n * 7919) % 2000 - 1000);
    RPresetData& p = Zone(data, 0, 0);
    const struct {
        uint32_t step;
        int expectIndex; // out[1] is exactly this sample
    } cases[] = {{40, 0}, {32768 + 40, 1}, {32720, 1}, {32768 + 32720, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        VoiceRig rig;
        FixedStep(rig.NoteOn(&p, 0, 60), c.step);
        rig.Render(4);
        EXPECT_EQ(rig.Left[1] * 2, data[size_t(c.expectIndex)]);
    }
}

TEST_F(VoiceLoopTest, QuadraticReproducesAParabola) {
    std::vector<int16_t> data(400);
    auto parabola = [](double n) { return 0.5 * (n - 200) * (n - 200) - 9000; };
    for (size_t n = 0; n < data.size(); ++n)
        data[n] = int16_t(parabola(double(n)));
    RPresetData& p = Zone(data, 0, 0);
    VoiceRig rig;
    const uint32_t step = 12345; // 0.3767 samples per output sample
    FixedStep(rig.NoteOn(&p, 0, 60), step);
    rig.Render(900);
    for (size_t k = 4; k < 900; ++k) {
        const double pos = double(k) * step / 32768;
        ASSERT_NEAR(rig.Left[k] * 2, parabola(pos), 1.0) << k;
    }
}

TEST_F(VoiceLoopTest, BandLimitedDcGainAgainstQuadratic) {
    RPresetData& p = Zone(waves::Dc(3000, 12000), 100, 2900, {{gen::sampleModes, 1}});
    for (int key : {54, 60, 66}) { // steps 0.71 (FilterUp), 1 and 1.41 (FilterDn)
        SCOPED_TRACE(key);
        float level[2];
        for (int perfect = 0; perfect < 2; ++perfect) {
            Song().TrackInfo[1].PerfectPitch = uint8_t(perfect);
            VoiceRig rig;
            rig.NoteOn(&p, 0, key);
            rig.Render(8000);
            level[perfect] = rig.Left[6000];
        }
        Song().TrackInfo[1].PerfectPitch = 0;
        EXPECT_NEAR(level[1] / level[0], 36417.0 / 16384 * 13128 / 32768, 0.005);
    }
}

TEST_F(VoiceLoopTest, SingleWavVoicePlaysWithoutEnvelopeGain) {
    ModelBank wav(ftype::Wav);
    RSampleData& s = AddWave(wav, waves::Dc(20000, 8000), 0, 0, 60, 44100);
    RInstData& inst = wav.AddInstrument();
    ModelBank::AddSplit(inst, &s, {{gen::attackVolEnv, 0}}); // a 1 s attack is not applied
    RPresetData& p = wav.AddPreset(0, 0);
    ModelBank::AddLayer(p, &inst);
    VoiceRig rig;
    rig.NoteOn(&p, 0, 60);
    rig.Render(1000);
    // No envelope, no filter: the sample times the pan from the first sample on.
    EXPECT_FLOAT_EQ(rig.Left[0], 8000 * 0.5f);
    EXPECT_FLOAT_EQ(rig.Left[999], 8000 * 0.5f);
}

TEST_F(VoiceLoopTest, StereoFramesAndLinkedPairsKeepTheirSides) {
    // Interleaved frames (a non-SoundFont bank): left 1000, right -3000.
    ModelBank gig(ftype::Gig);
    std::vector<int16_t> frames;
    for (int i = 0; i < 5000; ++i) {
        frames.push_back(1000);
        frames.push_back(-3000);
    }
    RSampleData& s = AddWave(gig, frames, 0, 0, 60, 44100, smpl::StereoInterleaved);
    RInstData& inst = gig.AddInstrument();
    ModelBank::AddSplit(inst, &s);
    RPresetData& p = gig.AddPreset(0, 0);
    ModelBank::AddLayer(p, &inst);
    VoiceRig rig;
    rig.NoteOn(&p, 0, 60);
    rig.Render(3000);
    EXPECT_NEAR(rig.Left[2000], 1000 * 0.5, 0.01);
    EXPECT_NEAR(rig.Right[2000], -3000 * 0.5, 0.01);

    // A linked pair: left and right samples of a SoundFont; full gains on each side.
    RSampleData& l = AddWave(bank, waves::Dc(5000, 2000), 0, 0, 60, 44100, smpl::Left);
    RSampleData& r = AddWave(bank, waves::Dc(5000, -500), 0, 0, 60, 44100, smpl::Right);
    RInstData& pair = bank.AddInstrument();
    ModelBank::AddSplit(pair, &l).LinkedSample = &r;
    RPresetData& lp = bank.AddPreset(0, 9);
    ModelBank::AddLayer(lp, &pair);
    VoiceRig rig2;
    rig2.NoteOn(&lp, 0, 60);
    rig2.Render(3000);
    EXPECT_NEAR(rig2.Left[2000], 2000, 0.01);
    EXPECT_NEAR(rig2.Right[2000], -500, 0.01);
}

} // namespace
} // namespace tv::test

namespace tv::test {
namespace {

// The loop for sustained voices must compute exactly what the general loop computes: a key
// pressure ramp of factor 1 and step 0 sends the same voice through the general loop.
TEST_F(VoiceLoopTest, SteadyLoopEqualsTheGeneralLoop) {
    const std::vector<std::vector<std::pair<int, int>>> zones = {
        {{gen::sampleModes, 1}, {gen::vibLfoToPitch, 45}},
        {{gen::sampleModes, 1},
         {gen::vibLfoToPitch, -300},
         {gen::initialFilterFc, 6000},
         {gen::initialFilterQ, 120}},
        {{gen::sampleModes, 1}},
        // Decay to a sustain level, then a release (ratio above and below 1 table step).
        {{gen::sampleModes, 1},
         {gen::vibLfoToPitch, 20},
         {gen::decayVolEnv, -1200},
         {gen::sustainVolEnv, 100},
         {gen::releaseVolEnv, -1500}},
        {{gen::sampleModes, 3},
         {gen::decayVolEnv, -2400},
         {gen::sustainVolEnv, 300},
         {gen::releaseVolEnv, -7000},
         {gen::initialFilterFc, 8000}},
        // A decay that ends the voice below the floor.
        {{gen::sampleModes, 1}, {gen::decayVolEnv, -2000}, {gen::sustainVolEnv, 1000}},
        // Band-limited (the next two on a "Perfect Pitch" track): steps above and below 1.
        {{gen::sampleModes, 1},
         {gen::vibLfoToPitch, 30},
         {gen::decayVolEnv, -1200},
         {gen::sustainVolEnv, 100}},
        {{gen::sampleModes, 1}, {gen::overridingRootKey, 70}, {gen::releaseVolEnv, -3000}},
        // A modulation envelope on the cut-off: attack, hold, decay to its sustain, release.
        {{gen::sampleModes, 1},
         {gen::modEnvToFilterFc, -2400},
         {gen::initialFilterFc, 9000},
         {gen::initialFilterQ, 60},
         {gen::attackModEnv, -3000},
         {gen::holdModEnv, -4000},
         {gen::decayModEnv, -1000},
         {gen::sustainModEnv, 300},
         {gen::releaseModEnv, -1500},
         {gen::vibLfoToPitch, 25},
         {gen::decayVolEnv, -1500},
         {gen::sustainVolEnv, 100}},
        // The cut-off starts above the filter's range; the decaying envelope switches it on.
        {{gen::sampleModes, 3},
         {gen::modEnvToFilterFc, 2000},
         {gen::decayModEnv, -1800},
         {gen::sustainModEnv, 1000},
         {gen::releaseModEnv, -3000},
         {gen::releaseVolEnv, -2000}},
        // A modulation envelope on the pitch (and the cut-off) that comes to rest.
        {{gen::sampleModes, 1},
         {gen::modEnvToPitch, 150},
         {gen::decayModEnv, -3000},
         {gen::sustainModEnv, 200},
         {gen::releaseModEnv, -4000}},
        {{gen::sampleModes, 1},
         {gen::modEnvToPitch, -700},
         {gen::modEnvToFilterFc, -1500},
         {gen::initialFilterFc, 7000},
         {gen::decayModEnv, -2500},
         {gen::sustainModEnv, 600},
         {gen::releaseModEnv, -5000},
         {gen::releaseVolEnv, -1000}},
    };
    for (size_t z = 0; z < zones.size(); ++z) {
        SCOPED_TRACE(z);
        Song().TrackInfo[1].PerfectPitch = z == 6 || z == 7 ? 1 : 0;
        RPresetData& p = Zone(waves::Sine(100, 10), 100, 200, zones[z]);
        std::vector<float> out[2];
        float level[2]; // the released level sum of the first note
        for (int general = 0; general < 2; ++general) {
            Song().TrackInfo[1].LPFIlterAmount = z == 1 ? 200 : 255; // dry mix on the filter
            VoiceRig rig;
            // Two voices of one kind: the steady loop renders them as a pair.
            TrackDataRec* a = rig.NoteOn(&p, 0, 62, 100);
            TrackDataRec* b = rig.NoteOn(&p, 1, 65, 90);
            if (general) {
                rig.Channels().CAftertouch[0][62] = engine::TKeyPressure{1, 1, 0, 1 << 30};
                rig.Channels().CAftertouch[1][65] = engine::TKeyPressure{1, 1, 0, 1 << 30};
            }
            rig.Render(20000, 1500);
            rig.NoteOff(a);
            rig.Render(3000, 1000);
            rig.NoteOff(b);
            rig.Render(40000, 1500);
            out[general] = rig.Left;
            out[general].insert(out[general].end(), rig.Right.begin(), rig.Right.end());
            level[general] = a->E ? a->E->WTRz[0]->WLevel : -1.0f;
        }
        EXPECT_EQ(level[0], level[1]);
        ASSERT_EQ(out[0].size(), out[1].size());
        for (size_t i = 0; i < out[0].size(); ++i)
            ASSERT_EQ(out[0][i], out[1][i]) << i;
    }
    Song().TrackInfo[1].PerfectPitch = 0;
}

} // namespace
} // namespace tv::test

namespace tv::test {
namespace {

// Tremolo gains come from a table per depth: on a DC sample the output against the same voice
// without tremolo swings between 10^(-|depth|/200) and 10^(|depth|/200); two depths in one piece
// each keep their own gains.
TEST_F(VoiceLoopTest, TremoloGainsFollowTheModulationLfo) {
    auto render = [&](std::vector<int> depths) {
        VoiceRig rig;
        std::vector<TrackDataRec*> notes;
        for (size_t d = 0; d < depths.size(); ++d) {
            std::vector<std::pair<int, int>> gens = {
                {gen::sampleModes, 1}, {gen::delayModLFO, -12000}, {gen::freqModLFO, 2400}};
            if (depths[d] != 0) gens.push_back({gen::modLfoToVolume, depths[d]});
            notes.push_back(
                rig.NoteOn(&Zone(waves::Dc(5000, 1000), 100, 200, gens), int(d), 60, 100));
        }
        rig.Render(20000, 1500);
        // The gain the voice ends the render with is the power of its LFO's last output.
        for (size_t d = 0; d < depths.size(); ++d) {
            const engine::WNoteWaveRec& v = *notes[d]->E->WTRz[0];
            EXPECT_EQ(v.WVolumeModLFOValue,
                      depths[d] ? engine::LfoVolume(depths[d], v.WModLFO) : 1);
        }
        return rig.Left;
    };
    const std::vector<float> base = render({0});
    const std::vector<float> low = render({-60});
    const std::vector<float> high = render({150});
    const std::vector<float> both = render({-60, 150});
    for (const auto& [out, depth] : {std::pair{&low, 60.0f}, std::pair{&high, 150.0f}}) {
        SCOPED_TRACE(depth);
        float lo = 10, hi = 0;
        for (size_t k = 1000; k < base.size(); ++k) {
            lo = std::min(lo, (*out)[k] / base[k]);
            hi = std::max(hi, (*out)[k] / base[k]);
        }
        EXPECT_NEAR(lo, std::pow(10.0f, -depth / 200), 2e-3);
        EXPECT_NEAR(hi, std::pow(10.0f, depth / 200), 2e-3);
    }
    for (size_t k = 1000; k < base.size(); ++k) {
        ASSERT_NEAR(both[k], low[k] + high[k], 1e-3f * std::abs(both[k])) << k;
        // The same LFO phase: the gains in decibels stand as the depths, -60 to 150.
        const float dbLow = std::log10(low[k] / base[k]), dbHigh = std::log10(high[k] / base[k]);
        if (std::abs(dbLow) > 0.01f) {
            ASSERT_NEAR(dbHigh / dbLow, -2.5f, 0.02f) << k;
        }
    }
}

} // namespace
} // namespace tv::test
