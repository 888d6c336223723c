// The voice lanes against the scalar voice loop: every kernel this CPU runs renders a table of
// voice kinds bit for bit as the scalar loop does (voices the lanes cannot take fall back to the
// scalar loop inside the same piece), and the kernel choice honours the CPU and the variable that
// forces the scalar loop.
#include "voice_loop_fixture.h"

#include "engine/voice/lane_batch.h"
#include "runnable_lane_kernels.h"

#include <cstring>

namespace tv::test {
namespace {

// Renders the same preset and note script once through the scalar loop and once through each
// runnable kernel, then compares the two sample streams byte by byte. A table of cases supplies
// the zone's generators and the channel events, and Render turns one case into a buffer with the
// left side followed by the right. Each render builds its own rig, so no voice or channel state
// passes from one to the next and only the kernel pointer differs. A second test renders nothing
// and checks how the kernel set is picked.
class VoiceLanesTest : public VoiceLoopTest {};

// The table fills this aggregate by position, so a field added or moved in the middle shifts the
// trailing values of existing rows.
struct LaneCase {
    const char* Name;
    GenList Gens;
    bool Short = false;      // a sample of 2000 points, for ends inside a piece
    // Written over sampleModes in each split that has a sample, so it wins over a sampleModes
    // entry in Gens.
    int Mode = 1;            // sample mode
    bool Glide = false;      // portamento on the channel
    bool Pressure = false;   // a key-pressure ramp on the first keys
    bool PitchWheel = false; // a pitch-wheel move after the start
    bool ModWheel = false;   // the mod wheel brings the vibrato in after the start
};

// Twelve notes on three channels started over the first pieces, a third released early, the
// rest later, rendered in pieces that do not line up with the blocks.
std::vector<float> Render(const engine::LaneKernels* kernels, RPresetData& p, const LaneCase& c) {
    VoiceRig rig;
    // Null selects the scalar loop. It is set before the first note so that the whole render runs
    // through one choice.
    rig.Ctx().Lanes = kernels;
    for (int ch = 0; ch < 3; ++ch) {
        rig.Controller(ch, 7, 100);
        // Controller 5 is the portamento time and 65 its switch, where values from 64 up mean on.
        if (c.Glide) {
            rig.Controller(ch, 5, 20);
            rig.Controller(ch, 65, 127);
        }
    }
    std::vector<TrackDataRec*> notes;
    for (int n = 0; n < 12; ++n) {
        // The twelve keys are all different: n = 5 gives 75, and n = 6 wraps to 42.
        const int ch = n % 3, key = 40 + (n * 7) % 40;
        // Covers keys 40, 47, 54 and 61. The ramp is in place before the note starts, so the
        // note's first piece already runs with it.
        if (c.Pressure && n < 4) {
            engine::TKeyPressure& kp = rig.Channels().CAftertouch[size_t(ch)][size_t(key)];
            kp.Current = 0.5f;
            kp.Step = 0.001f;
            kp.Count = 400;
        }
        notes.push_back(rig.NoteOn(&p, ch, key, 40 + n * 7));
        // The lengths grow from 301 to 884 samples, so from n = 5 (566) a render no longer fits in
        // one piece of 517.
        rig.Render(301 + 53 * n, 517);
        // Releases notes 0, 3, 6 and 9, all on channel 0, one render after the next note's start
        // was due.
        if (n % 3 == 1) rig.NoteOff(notes[size_t(n - 1)]);
        if (c.PitchWheel && n == 5) rig.PitchWheel(1, 3000);
        // Notes 1, 4 and 7 on this channel started before the move, while note 10 starts with the
        // wheel already up.
        if (c.ModWheel && n == 7) rig.Controller(1, 1, 110);
    }
    rig.Render(9000, 700);
    // Also reaches the four notes released earlier; both renders repeat the same calls, so the
    // comparison stays fair.
    for (TrackDataRec* e : notes)
        rig.NoteOff(e);
    rig.Render(30000, 1111);
    std::vector<float> out = rig.Left;
    out.insert(out.end(), rig.Right.begin(), rig.Right.end());
    return out;
}

TEST_F(VoiceLanesTest, EveryKernelRendersEveryVoiceKindAsTheScalarLoop) {
    const std::vector<const engine::LaneKernels*> kernels = RunnableLaneKernels();
    if (kernels.empty()) GTEST_SKIP() << "no lane kernel runs on this CPU or target";

    // Envelope times are in timecents, so -6000 is 2^-5, about 0.03 s. Volume sustain is in
    // centibels of attenuation, so 300 is 30 dB down. In the case beyond ten octaves, 12000 + 1200
    // cents makes eleven.
    const LaneCase cases[] = {
        {"sustained loop", {{gen::sampleModes, 1}}},
        {"filter",
         {{gen::sampleModes, 1}, {gen::initialFilterFc, 7000}, {gen::initialFilterQ, 120}}},
        {"decay to sustain",
         {{gen::sampleModes, 1}, {gen::decayVolEnv, -2500}, {gen::sustainVolEnv, 300}}},
        {"decay to the floor",
         {{gen::sampleModes, 1}, {gen::decayVolEnv, -3000}, {gen::sustainVolEnv, 1440}}},
        {"curved attack and hold",
         {{gen::sampleModes, 1}, {gen::attackVolEnv, -2000}, {gen::holdVolEnv, -3000}}},
        {"linear attack after a delay",
         {{gen::sampleModes, 1}, {gen::attackVolEnv, -6000}, {gen::delayVolEnv, -4000}}},
        {"short release", {{gen::sampleModes, 1}, {gen::releaseVolEnv, -5000}}},
        {"moving cut-off",
         {{gen::sampleModes, 1},
          {gen::initialFilterFc, 5000},
          {gen::modEnvToFilterFc, 4000},
          {gen::attackModEnv, -3000},
          {gen::holdModEnv, -4000},
          {gen::decayModEnv, -1500},
          {gen::sustainModEnv, 500},
          {gen::releaseModEnv, -2000}}},
        {"cut-off from a low start",
         {{gen::sampleModes, 1},
          {gen::initialFilterFc, 13450},
          {gen::modEnvToFilterFc, -3000},
          {gen::attackModEnv, -8000},
          {gen::delayModEnv, -5000}}},
        {"vibrato", {{gen::sampleModes, 1}, {gen::vibLfoToPitch, 60}, {gen::freqVibLFO, 300}}},
        {"vibrato after a delay",
         {{gen::sampleModes, 1}, {gen::vibLfoToPitch, -80}, {gen::delayVibLFO, -2500}}},
        {"tremolo", {{gen::sampleModes, 1}, {gen::modLfoToVolume, 90}, {gen::freqModLFO, 500}}},
        {"modulation LFO on pitch and cut-off",
         {{gen::sampleModes, 1},
          {gen::modLfoToPitch, 30},
          {gen::modLfoToFilterFc, 1500},
          {gen::initialFilterFc, 6000},
          {gen::delayModLFO, -3000}}},
        {"modulation LFO and vibrato on pitch",
         {{gen::sampleModes, 1}, {gen::modLfoToPitch, 30}, {gen::vibLfoToPitch, 20}}},
        {"modulation envelope on pitch",
         {{gen::sampleModes, 1}, {gen::modEnvToPitch, 200}, {gen::decayModEnv, -2000}}},
        {"modulation envelope moving on pitch and cut-off, with both LFOs on pitch",
         {{gen::sampleModes, 1},
          {gen::modEnvToPitch, -300},
          {gen::attackModEnv, -3000},
          {gen::decayModEnv, -1000},
          {gen::sustainModEnv, 300},
          {gen::modEnvToFilterFc, 2000},
          {gen::initialFilterFc, 5000},
          {gen::vibLfoToPitch, 25},
          {gen::modLfoToPitch, 15}}},
        {"pitch sum beyond ten octaves",
         {{gen::sampleModes, 1},
          {gen::modEnvToPitch, 12000},
          {gen::vibLfoToPitch, 1200},
          {gen::freqVibLFO, 800}}},
        {"sample end inside a piece", {{gen::releaseVolEnv, 0}}, true, 0},
        {"loop until release", {{gen::releaseVolEnv, 0}}, true, 3},
        {"pressure ramp", {{gen::sampleModes, 1}}, false, 1, false, true},
        {"gliding", {{gen::sampleModes, 1}}, false, 1, true},
        {"pitch wheel",
         {{gen::sampleModes, 1}, {gen::vibLfoToPitch, 40}},
         false,
         1,
         false,
         false,
         true},
        {"vibrato phase kept while unheard",
         {{gen::sampleModes, 1}, {gen::freqVibLFO, 500}, {gen::delayVibLFO, -4000}},
         false,
         1,
         false,
         false,
         false,
         true},
    };
    for (const LaneCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The short sine has 100 x 20 = 2000 points and the long one 97 x 40 = 3880. One preset
        // serves the scalar render and every kernel.
        RPresetData& p = c.Short ? Zone(waves::Sine(100, 20), 1500, 1900, c.Gens)
                                 : Zone(waves::Sine(97, 40), 2000, 3880, c.Gens);
        for (auto& split : p.Layers.back().Inst->SplitIGENs)
            if (split.Sample) split.Gens[gen::sampleModes] = TGenSlot{int16_t(c.Mode), 1};
        const std::vector<float> scalar = Render(nullptr, p, c);
        float peak = 0;
        for (float x : scalar)
            peak = std::max(peak, std::abs(x));
        // Two silent buffers would match too, so the reference must be audible for the comparison
        // to mean anything.
        EXPECT_GT(peak, 100);
        for (const engine::LaneKernels* k : kernels) {
            SCOPED_TRACE(k->Name);
            const std::vector<float> lanes = Render(k, p, c);
            // Has to stop the test on a mismatch, because the loop below indexes lanes by the
            // scalar size.
            ASSERT_EQ(lanes.size(), scalar.size());
            size_t first = 0;
            // Comparing bytes rather than values also tells -0 from +0 and lets identical NaN
            // patterns match.
            while (first < scalar.size() &&
                   std::memcmp(&lanes[first], &scalar[first], sizeof(float)) == 0)
                ++first;
            // The message is evaluated only on failure, so first is then a valid index. The modulo
            // folds an index in the right half back to its sample position, without naming the
            // side.
            EXPECT_EQ(first, scalar.size()) << "first difference at " << first % (scalar.size() / 2)
                                            << ": " << lanes[first] << " against " << scalar[first];
        }
    }
}

TEST_F(VoiceLanesTest, TheScalarLoopIsChosenWithoutAvx2OrWhenForced) {
    EXPECT_EQ(engine::ChooseLaneKernels(false, false, nullptr), nullptr);
    EXPECT_EQ(engine::ChooseLaneKernels(true, true, "1"), nullptr);
    // Any text other than empty or "0" forces the scalar loop, not just "1".
    EXPECT_EQ(engine::ChooseLaneKernels(true, false, "yes"), nullptr);
    EXPECT_EQ(engine::ChooseLaneKernels(true, false, "0"), engine::LaneKernelsAvx2());
    EXPECT_EQ(engine::ChooseLaneKernels(true, false, ""), engine::LaneKernelsAvx2());
    // With both CPU flags set, the AVX2 set is the fallback when the AVX-512 getter returns null.
    EXPECT_EQ(engine::ChooseLaneKernels(true, true, nullptr), engine::LaneKernelsAvx512()
                                                                  ? engine::LaneKernelsAvx512()
                                                                  : engine::LaneKernelsAvx2());
    // The process's own choice follows the variable (ctest sets it for one run of this test).
    const char* forced = std::getenv("TONVALE_SCALAR_VOICES");
    // Mirrors the rule checked above: unset, empty and "0" leave the choice to the CPU, which is
    // why null can stand for the variable in the else branch.
    if (forced && *forced && std::strcmp(forced, "0") != 0) {
        EXPECT_EQ(engine::ActiveLaneKernels(), nullptr);
    } else {
        EXPECT_EQ(engine::ActiveLaneKernels(),
                  engine::ChooseLaneKernels(engine::CpuHasAvx2(), engine::CpuHasAvx512(), nullptr));
    }
}

} // namespace
} // namespace tv::test
