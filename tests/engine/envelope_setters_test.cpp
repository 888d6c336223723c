/*
 * Feeds the envelope and LFO setters values at and beyond the ends of their ranges and checks the
 * clamped sum they return and the sample counts and steps they write into the voice. The rows are
 * plain data: a loop splits a row's value over the setter's two arguments, calls it on a fresh
 * test voice and reads the results through getters that turn fields of different types into
 * double. Two further tests cover the hold that an attack change moves and the output rate. The
 * voice settings are shared state, so a test builds them first and puts back what it changed.
 */
#include "engine/voice/envelope_setters.h"
#include "engine_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace tv::engine {
namespace {

using Setter = int (*)(WNoteWaveRec&, int, int);
using Getter = double (*)(const WNoteWaveRec&);

// One field to check after the call. The label only serves the failure message; the comparison
// allows a millionth of the expected value, so an expected 0 must be met exactly.
struct Expect {
    const char* field;
    Getter get;
    double value;
};

// One setter call with its results. The expectations form a list because a setter can move
// dependent fields too, as an attack change also moves the end of the hold.
struct SetterRow {
    const char* name;
    Setter set;
    int value; // a + b, split in two halves
    // Written to ReleaseEnvDecay before the call. The volume release rows show its effect on one
    // second: option 0 gives 61740 samples (1.4 s), 1 gives 44100 and 2 gives 35280 (0.8 s).
    int releaseOption;
    // The sum after clamping: 32767 comes back as 5000 from a delay setter, and -12000 as 0 from a
    // sustain setter.
    int returns;
    std::vector<Expect> expect;
};

// Fields as the rows name them.
double VolDelay(const WNoteWaveRec& v) {
    // A delay under one millisecond counts as none: -11999 timecents would be 43 samples and is
    // expected as 0, while -11958 is just over 1 ms and keeps its 44 samples.
    return v.WVolEnv.Delay;
}
double VolAttack(const WNoteWaveRec& v) {
    // The position where the attack ends, not its length: after a delay of 441 samples a
    // one-second attack ends at 441 + 44100 = 44541.
    return v.WVolEnv.Attack;
}
double VolHold(const WNoteWaveRec& v) {
    // Also an end position, counted on from the end of the attack, so without a hold it equals
    // Attack.
    return v.WVolEnv.Hold;
}
double VolAttackStep(const WNoteWaveRec& v) {
    // -1 marks the straight attack, whose rise per sample is in AttackStepS. Otherwise it is the
    // attack's samples / 500, cut down: 2205 / 500 = 4.41 gives 4.
    return v.WVolEnv.AttackStep;
}
double VolCountStep(const WNoteWaveRec& v) {
    return v.WVolEnv.CountStep;
}
double VolAttackStepS(const WNoteWaveRec& v) {
    return v.WVolEnv.AttackStepS;
}
double VolDecayStep(const WNoteWaveRec& v) {
    // Rounded to the nearest: 44100 / 1084 = 40.68 gives 41. Very short decays are held at 5 ms,
    // where 1084 / 220.5 = 4.9 entries per sample gives -5.
    return v.WVolEnv.DecayStep;
}
double VolSustain(const WNoteWaveRec& v) {
    // 200 centibels are a factor of ten, hence 0.1. At 999 the formula would give about 0.00001,
    // so the floor of 0.001 applies.
    return v.WVolEnv.Sustain;
}
double VolRelease(const WNoteWaveRec& v) {
    return v.WVolEnv.Release;
}
double VolReleaseStep(const WNoteWaveRec& v) {
    // Has the sign rule of the decay step but is cut down instead of rounded: 40.68 gives 40 here
    // and 41 there. Sharing one rounding between both would break these rows.
    return v.WVolEnv.ReleaseStep;
}
double ModDelay(const WNoteWaveRec& v) {
    // Unlike the volume envelope, this delay leaves the attack end alone: the rows expect Attack
    // to stay at 882 even when the delay grows to 44100.
    return v.WModEnv.Delay;
}
double ModAttack(const WNoteWaveRec& v) {
    return v.WModEnv.Attack;
}
double ModHold(const WNoteWaveRec& v) {
    return v.WModEnv.Hold;
}
double ModAttackStep(const WNoteWaveRec& v) {
    return v.WModEnv.AttackStep;
}
double ModAttackStepS(const WNoteWaveRec& v) {
    return v.WModEnv.AttackStepS;
}
double ModDecayDec(const WNoteWaveRec& v) {
    // The modulation envelope falls in a straight line, so this is a plain amount per sample: 1 /
    // 44100 for one second.
    return v.WModEnv.DecayDec;
}
double ModSustain(const WNoteWaveRec& v) {
    // Linear in tenths of a percent, not centibels: 500 leaves 0.5, 999 leaves 0.001 and 1000
    // reaches a true 0.
    return v.WModEnv.Sustain;
}
double ModRelease(const WNoteWaveRec& v) {
    return v.WModEnv.Release;
}
double ModReleaseDec(const WNoteWaveRec& v) {
    return v.WModEnv.ReleaseDec;
}
double ModLfoFactor(const WNoteWaveRec& v) {
    // With 2000 sine entries per period, 8.176 * 65536 * 2000 / 44100 = 24300 per sample. At the
    // lower clamp of -16000 cents only 2 remains after rounding.
    return v.WModLFOfactor;
}
double VibLfoFactor(const WNoteWaveRec& v) {
    return v.WVibLFOfactor;
}
double ModLfoDelay(const WNoteWaveRec& v) {
    return v.WdelayModLFO;
}
double VibLfoDelay(const WNoteWaveRec& v) {
    return v.WdelayVibLFO;
}

// A sounding voice at 44.1 kHz: 10 ms of delay, 10 ms of attack, no hold.
WNoteWaveRec TestVoice() {
    WNoteWaveRec v;
    // The positions are in samples, so 10 ms at 44.1 kHz are 441, and the attack ends at 882.
    for (auto* e : {&v.WVolEnv.Delay, &v.WModEnv.Delay})
        *e = 441;
    for (auto* e : {&v.WVolEnv.Attack, &v.WVolEnv.Hold, &v.WModEnv.Attack, &v.WModEnv.Hold})
        *e = 882;
    // -12000 timecents stand for no hold. The attack setters add this base hold again, so the
    // attack rows can expect Hold to equal the new Attack.
    v.WVolEnv.iHold = v.WModEnv.iHold = -12000;
    return v;
}

const double kSec2 = 88200;                                        // 1200 timecents
// Rounded like the delays and holds that the setters store; 5000 timecents are their upper clamp,
// about 18 seconds.
const double k5000 = std::lrint(std::exp2(5000 / 1200.0) * 44100); // 792009
// Left unrounded because the rows use it in three ways: rounded as an attack length, cut down
// after division by 500, and as a reciprocal for the modulation decay.
const double k8000n = std::exp2(8000 / 1200.0) * 44100;            // 101.6 s of samples

// Many setters get the lowest value, the one just above it, 0 for one second, 1200 for twice that,
// and 32767 to hit the upper clamp. The clamp of the sum and the limit on the time are separate: a
// release of 32767 returns 8000 but lasts 10 seconds.
std::vector<SetterRow> Rows() {
    using namespace engine;
    return {
        // Volume envelope delay: the attack end moves with it.
        {"SetdelayVolEnv",
         SetdelayVolEnv,
         -12000,
         1,
         -12000,
         {{"Delay", VolDelay, 0}, {"Attack", VolAttack, 441}}},
        {"SetdelayVolEnv", SetdelayVolEnv, -11999, 1, -11999, {{"Delay", VolDelay, 0}}},
        {"SetdelayVolEnv", SetdelayVolEnv, -11958, 1, -11958, {{"Delay", VolDelay, 44}}},
        {"SetdelayVolEnv",
         SetdelayVolEnv,
         0,
         1,
         0,
         {{"Delay", VolDelay, 44100}, {"Attack", VolAttack, 44541}}},
        {"SetdelayVolEnv", SetdelayVolEnv, 1200, 1, 1200, {{"Delay", VolDelay, kSec2}}},
        {"SetdelayVolEnv", SetdelayVolEnv, 32767, 1, 5000, {{"Delay", VolDelay, k5000}}},
        // Attack: 1 ms minimum, linear up to 50 ms, curved above; the hold follows.
        {"SetAttackVolEnv",
         SetAttackVolEnv,
         -12000,
         1,
         -12000,
         {{"Attack", VolAttack, 485},
          {"AttackStep", VolAttackStep, -1},
          {"AttackStepS", VolAttackStepS, 1 / 44.1},
          {"Hold", VolHold, 485}}},
        {"SetAttackVolEnv",
         SetAttackVolEnv,
         -11999,
         1,
         -11999,
         {{"Attack", VolAttack, 485}, {"AttackStepS", VolAttackStepS, 1 / 44.1}}},
        {"SetAttackVolEnv",
         SetAttackVolEnv,
         -5187,
         1,
         -5187,
         {{"Attack", VolAttack, 441 + 2204}, {"AttackStep", VolAttackStep, -1}}},
        {"SetAttackVolEnv",
         SetAttackVolEnv,
         -5186,
         1,
         -5186,
         {{"Attack", VolAttack, 441 + 2205},
          {"AttackStep", VolAttackStep, 4},
          {"AttackStepS", VolAttackStepS, 0}}},
        {"SetAttackVolEnv",
         SetAttackVolEnv,
         0,
         1,
         0,
         {{"Attack", VolAttack, 44541},
          {"AttackStep", VolAttackStep, 88},
          {"CountStep", VolCountStep, 88},
          {"Hold", VolHold, 44541}}},
        {"SetAttackVolEnv",
         SetAttackVolEnv,
         1200,
         1,
         1200,
         {{"Attack", VolAttack, 441 + kSec2}, {"AttackStep", VolAttackStep, 176}}},
        {"SetAttackVolEnv",
         SetAttackVolEnv,
         32767,
         1,
         8000,
         {{"Attack", VolAttack, 441 + std::nearbyint(k8000n)},
          {"AttackStep", VolAttackStep, std::trunc(k8000n / 500)}}},
        // Hold.
        {"SetHoldVolEnv", SetHoldVolEnv, -12000, 1, -12000, {{"Hold", VolHold, 882}}},
        {"SetHoldVolEnv", SetHoldVolEnv, -11999, 1, -11999, {{"Hold", VolHold, 882}}},
        {"SetHoldVolEnv", SetHoldVolEnv, 0, 1, 0, {{"Hold", VolHold, 882 + 44100}}},
        {"SetHoldVolEnv", SetHoldVolEnv, 1200, 1, 1200, {{"Hold", VolHold, 882 + kSec2}}},
        {"SetHoldVolEnv", SetHoldVolEnv, 32767, 1, 5000, {{"Hold", VolHold, 882 + k5000}}},
        // Decay: 1084 table steps; negative = entries per sample; at most 40 s.
        {"SetDecayVolEnv", SetDecayVolEnv, -12000, 1, -12000, {{"DecayStep", VolDecayStep, -5}}},
        {"SetDecayVolEnv", SetDecayVolEnv, -11999, 1, -11999, {{"DecayStep", VolDecayStep, -5}}},
        {"SetDecayVolEnv", SetDecayVolEnv, 0, 1, 0, {{"DecayStep", VolDecayStep, 41}}},
        {"SetDecayVolEnv", SetDecayVolEnv, 1200, 1, 1200, {{"DecayStep", VolDecayStep, 81}}},
        {"SetDecayVolEnv", SetDecayVolEnv, 32767, 1, 8000, {{"DecayStep", VolDecayStep, 1627}}},
        // Sustain in centibels, floor 0.001.
        {"SetSustainVolEnv", SetSustainVolEnv, -12000, 1, 0, {{"Sustain", VolSustain, 1}}},
        {"SetSustainVolEnv", SetSustainVolEnv, 0, 1, 0, {{"Sustain", VolSustain, 1}}},
        {"SetSustainVolEnv", SetSustainVolEnv, 200, 1, 200, {{"Sustain", VolSustain, 0.1}}},
        {"SetSustainVolEnv", SetSustainVolEnv, 999, 1, 999, {{"Sustain", VolSustain, 0.001}}},
        {"SetSustainVolEnv", SetSustainVolEnv, 1000, 1, 1000, {{"Sustain", VolSustain, 0.001}}},
        {"SetSustainVolEnv", SetSustainVolEnv, 32767, 1, 1440, {{"Sustain", VolSustain, 0.001}}},
        // Release: 0.1 s at the bottom, 10 s at most, scaled by the release-slope option.
        {"SetReleaseVolEnv",
         SetReleaseVolEnv,
         -12000,
         1,
         -12000,
         {{"Release", VolRelease, 4410}, {"ReleaseStep", VolReleaseStep, 4}}},
        {"SetReleaseVolEnv",
         SetReleaseVolEnv,
         -11999,
         1,
         -11999,
         {{"Release", VolRelease, 43}, {"ReleaseStep", VolReleaseStep, -25}}},
        {"SetReleaseVolEnv",
         SetReleaseVolEnv,
         0,
         1,
         0,
         {{"Release", VolRelease, 44100}, {"ReleaseStep", VolReleaseStep, 40}}},
        {"SetReleaseVolEnv",
         SetReleaseVolEnv,
         1200,
         1,
         1200,
         {{"Release", VolRelease, kSec2}, {"ReleaseStep", VolReleaseStep, 81}}},
        {"SetReleaseVolEnv",
         SetReleaseVolEnv,
         32767,
         1,
         8000,
         {{"Release", VolRelease, 441000}, {"ReleaseStep", VolReleaseStep, 406}}},
        {"SetReleaseVolEnv",
         SetReleaseVolEnv,
         0,
         0,
         0,
         {{"Release", VolRelease, 61740}, {"ReleaseStep", VolReleaseStep, 56}}},
        {"SetReleaseVolEnv",
         SetReleaseVolEnv,
         0,
         2,
         0,
         {{"Release", VolRelease, 35280}, {"ReleaseStep", VolReleaseStep, 32}}},
        // Modulation envelope.
        {"SetdelayModEnv",
         SetdelayModEnv,
         -12000,
         1,
         -12000,
         {{"Delay", ModDelay, 0}, {"Attack", ModAttack, 882}}},
        {"SetdelayModEnv",
         SetdelayModEnv,
         0,
         1,
         0,
         {{"Delay", ModDelay, 44100}, {"Attack", ModAttack, 882}}},
        {"SetdelayModEnv", SetdelayModEnv, 32767, 1, 5000, {{"Delay", ModDelay, k5000}}},
        {"SetAttackModEnv",
         SetAttackModEnv,
         -12000,
         1,
         -12000,
         {{"Attack", ModAttack, 485},
          {"AttackStepS", ModAttackStepS, 1 / 44.1},
          {"Hold", ModHold, 485}}},
        {"SetAttackModEnv",
         SetAttackModEnv,
         0,
         1,
         0,
         {{"Attack", ModAttack, 44541}, {"AttackStep", ModAttackStep, 88}}},
        {"SetHoldModEnv", SetHoldModEnv, -12000, 1, -12000, {{"Hold", ModHold, 882}}},
        {"SetHoldModEnv", SetHoldModEnv, 0, 1, 0, {{"Hold", ModHold, 882 + 44100}}},
        {"SetHoldModEnv", SetHoldModEnv, 32767, 1, 5000, {{"Hold", ModHold, 882 + k5000}}},
        {"SetDecayModEnv",
         SetDecayModEnv,
         -12000,
         1,
         -12000,
         {{"DecayDec", ModDecayDec, 1 / 220.5}}},
        {"SetDecayModEnv", SetDecayModEnv, 0, 1, 0, {{"DecayDec", ModDecayDec, 1 / 44100.0}}},
        {"SetDecayModEnv", SetDecayModEnv, 32767, 1, 8000, {{"DecayDec", ModDecayDec, 1 / k8000n}}},
        {"SetSustainModEnv", SetSustainModEnv, -12000, 1, 0, {{"Sustain", ModSustain, 1}}},
        {"SetSustainModEnv", SetSustainModEnv, 500, 1, 500, {{"Sustain", ModSustain, 0.5}}},
        {"SetSustainModEnv", SetSustainModEnv, 999, 1, 999, {{"Sustain", ModSustain, 0.001}}},
        {"SetSustainModEnv", SetSustainModEnv, 1000, 1, 1000, {{"Sustain", ModSustain, 0}}},
        {"SetReleaseModEnv",
         SetReleaseModEnv,
         -12000,
         1,
         -12000,
         {{"Release", ModRelease, 4410}, {"ReleaseDec", ModReleaseDec, 1 / 4410.0}}},
        {"SetReleaseModEnv",
         SetReleaseModEnv,
         0,
         1,
         0,
         {{"Release", ModRelease, 44100}, {"ReleaseDec", ModReleaseDec, 1 / 44100.0}}},
        {"SetReleaseModEnv",
         SetReleaseModEnv,
         32767,
         1,
         8000,
         {{"Release", ModRelease, 441000}, {"ReleaseDec", ModReleaseDec, 1 / 441000.0}}},
        // LFO rates: 8.176 Hz for 0 cents; phase units of 1/65536 table entry per sample.
        {"SetModLFOfactor", SetModLFOfactor, -32768, 1, -16000, {{"factor", ModLfoFactor, 2}}},
        {"SetModLFOfactor", SetModLFOfactor, 0, 1, 0, {{"factor", ModLfoFactor, 24300}}},
        {"SetModLFOfactor", SetModLFOfactor, 1200, 1, 1200, {{"factor", ModLfoFactor, 48601}}},
        {"SetModLFOfactor", SetModLFOfactor, 32767, 1, 4500, {{"factor", ModLfoFactor, 326945}}},
        {"SetVibLFOfactor", SetVibLFOfactor, 0, 1, 0, {{"factor", VibLfoFactor, 24300}}},
        {"SetVibLFOfactor", SetVibLFOfactor, 32767, 1, 4500, {{"factor", VibLfoFactor, 326945}}},
        // LFO delays.
        {"SetdelayModLFO", SetdelayModLFO, -12000, 1, -12000, {{"delay", ModLfoDelay, 0}}},
        {"SetdelayModLFO", SetdelayModLFO, 0, 1, 0, {{"delay", ModLfoDelay, 44100}}},
        {"SetdelayModLFO", SetdelayModLFO, 1200, 1, 1200, {{"delay", ModLfoDelay, kSec2}}},
        {"SetdelayVibLFO", SetdelayVibLFO, -11999, 1, -11999, {{"delay", VibLfoDelay, 0}}},
        {"SetdelayVibLFO", SetdelayVibLFO, 0, 1, 0, {{"delay", VibLfoDelay, 44100}}},
        {"SetdelayVibLFO", SetdelayVibLFO, 32767, 1, 5000, {{"delay", VibLfoDelay, k5000}}},
    };
}

TEST(EnvelopeSetters, EverySetterAtItsBoundaries) {
    test::BuildEngineTables();
    for (const SetterRow& row : Rows()) {
        // Set after the tables are built, since building them resets the settings, and before the
        // setter reads it.
        engine::VoiceSettings().ReleaseEnvDecay = row.releaseOption;
        WNoteWaveRec v = TestVoice();
        // Division cuts towards zero, so -11999 splits into -5999 and -6000. Taking the rest as b
        // keeps the sum exact, and two nonzero parts show that the setter uses both arguments.
        const int a = row.value / 2;
        const int b = row.value - a;
        const std::string what = std::string(row.name) + "(" + std::to_string(row.value) + ")";
        EXPECT_EQ(row.set(v, a, b), row.returns) << what;
        for (const Expect& e : row.expect)
            EXPECT_NEAR(e.get(v), e.value, std::abs(e.value) * 1e-6) << what << " " << e.field;
    }
    // The settings outlive this test, and the last row left its own option in them.
    engine::VoiceSettings().ReleaseEnvDecay = 1;
}

TEST(EnvelopeSetters, AttackReappliesTheBaseHold) {
    test::BuildEngineTables();
    WNoteWaveRec v = TestVoice();
    // The hold starts out as a base value in timecents; Hold itself still says 882 until the
    // attack setter works it out anew.
    v.WVolEnv.iHold = 0; // one second of hold
    v.WModEnv.iHold = 1200;
    engine::SetAttackVolEnv(v, 0, 0);
    // The 441 samples of delay and one second of attack end at 44541, and the base hold is added
    // from there.
    EXPECT_EQ(v.WVolEnv.Hold, 44541u + 44100u);
    engine::SetAttackModEnv(v, 0, 0);
    EXPECT_EQ(v.WModEnv.Hold, 44541u + 88200u);
    // The base values themselves stay what the voice start set.
    EXPECT_EQ(v.WVolEnv.iHold, 0);
    EXPECT_EQ(v.WVolEnv.iAttack, 0);
}

TEST(EnvelopeSetters, FollowTheOutputRate) {
    test::BuildEngineTables();
    // Must follow the build, which would reset the rate. The tables are not built again, so the
    // setters have to take the rate from the settings when called.
    engine::VoiceSettings().SamplesPerSec = 96000;
    WNoteWaveRec v = TestVoice();
    engine::SetVibLFOfactor(v, 0, 0);
    engine::SetdelayVolEnv(v, 0, 0);
    engine::SetDecayVolEnv(v, 0, 0);
    // Put back before the checks, which need only the values already stored in the voice.
    engine::VoiceSettings().SamplesPerSec = 44100;
    // Comes to 11163, less than half of the 24300 at 44.1 kHz, because more samples now share a
    // period.
    EXPECT_EQ(v.WVibLFOfactor, uint32_t(std::lrint(8.176 * 65536 * 2000 / 96000)));
    EXPECT_EQ(v.WVolEnv.Delay, 96000u);
    // 96000 / 1084 = 88.56, rounded up to 89.
    EXPECT_EQ(v.WVolEnv.DecayStep, std::lrint(96000 / 1084.0));
}

} // namespace
} // namespace tv::engine
