/*
 * Turns generator values into the sample counts, table steps and per-sample increments that the
 * per-sample envelope and LFO code reads. Each setter clamps a + b, converts it through the shared
 * helpers at the current output rate and stores the result in the voice. Delay, Attack and Hold
 * are points on the note's clock, not lengths, with Attack built on Delay and Hold on Attack, so a
 * stage has to be set after the one it builds on. Release is a plain count of samples.
 */
#include "engine/voice/envelope_setters.h"
#include "engine/voice/gen_limits.h"
#include "engine/voice/lookup_tables.h"
#include "engine/voice_settings.h"
#include <algorithm>
#include <cmath>

namespace tv::engine {

namespace {

double Rate() {
    return VoiceSettings().SamplesPerSec;
}

// Seconds of a timecent value.
double Seconds(int value) {
    // 1200 timecents double the time: -1200 gives 0.5 s. LfoFactor uses the same power as a
    // frequency ratio.
    return std::exp2(value / 1200.0);
}

int32_t RoundInt(double x) {
    return int32_t(std::lrint(x));
}

// Delays: a full second for 0, none below 1 ms.
uint32_t DelaySamples(int value) {
    if (value == 0) return uint32_t(Rate());
    const double t = Seconds(value);
    return t >= 0.001 ? uint32_t(RoundInt(t * Rate())) : 0;
}

// Attack of either envelope: linear up to 50 ms, along the attack curve above.
template <class Env> void SetAttack(Env& e, int value) {
    const double fs = Rate();
    double n;
    if (value < -11999)
        n = 0.001 * fs;
    else if (value == 0)
        n = fs;
    else
        n = fs * std::max(Seconds(value), 0.001);
    // A long attack reads one AttackCurve entry every n / 500 samples: 1 s at 48000 gives 96. For
    // a short one, AttackStep -1 tells the key-down code to add AttackStepS each sample, which
    // climbs by 1 in n samples.
    if (n > 0.05 * fs) {
        e.AttackStep = int32_t(n / 500);
        e.CountStep = e.AttackStep;
        e.AttackStepS = 0;
    } else {
        e.AttackStep = -1;
        e.AttackStepS = float(1 / n);
    }
    e.Attack = e.Delay + uint32_t(RoundInt(n));
}

template <class Env> void SetHold(Env& e, int value) {
    double t = value == 0 ? 1 : Seconds(value);
    // Under 1 ms there is no hold: Hold equals Attack and the decay may follow at once.
    if (t < 0.001) t = 0;
    e.Hold = t > 0 ? e.Attack + uint32_t(RoundInt(t * Rate())) : e.Attack;
}

double MinDecaySeconds(int value) {
    return value < -11999 ? 0.005 : std::max(Seconds(value), 0.005);
}

double ReleaseSeconds(int value) {
    if (value < -11999) return 0.1;
    return value == 0 ? 1 : Seconds(value);
}

uint32_t LfoFactor(int value) {
    // The phase counts 1/65536 table entries, with 2000 entries to a cycle. Value 0 at 48000 gives
    // 8.176 * 65536 * 2000 / 48000, rounded to 22326, about a third of an entry per sample.
    const double f = value == 0 ? 8.176 : 8.176 * Seconds(value);
    return uint32_t(RoundInt(f * 65536 * 2000 / Rate()));
}

} // namespace

int SetdelayVolEnv(WNoteWaveRec& v, int a, int b) {
    const int value = AmountWithinLimits(gen::delayVolEnv, a + b);
    TEnvelope& e = v.WVolEnv;
    const uint32_t delay = DelaySamples(value);
    // The unsigned difference wraps when the delay gets shorter, and the addition wraps back to
    // the right sum.
    e.Attack += delay - e.Delay; // the attack keeps its length
    e.Delay = delay;
    return value;
}

int SetAttackVolEnv(WNoteWaveRec& v, int a, int b) {
    const int value = AmountWithinLimits(gen::attackVolEnv, a + b);
    SetAttack(v.WVolEnv, value);
    // Hold was counted from the old Attack, so it is rebuilt from iHold with no modulation added.
    SetHoldVolEnv(v, 0, v.WVolEnv.iHold);
    return value;
}

int SetHoldVolEnv(WNoteWaveRec& v, int a, int b) {
    const int value = AmountWithinLimits(gen::holdVolEnv, a + b);
    if (value < -11999)
        v.WVolEnv.Hold = v.WVolEnv.Attack;
    else
        SetHold(v.WVolEnv, value);
    return value;
}

int SetDecayVolEnv(WNoteWaveRec& v, int a, int b) {
    const int value = AmountWithinLimits(gen::decayVolEnv, a + b);
    const double t = std::min(MinDecaySeconds(value), 40.0);
    const double ratio = Rate() * t / Tables().EnvDecaySteps;
    // A positive step is samples per table entry, a negative one entries per sample: ratio 0.25
    // becomes -4. Neither branch can yield 0.
    v.WVolEnv.DecayStep = ratio >= 1 ? RoundInt(ratio) : -RoundInt(1 / ratio);
    return value;
}

int SetSustainVolEnv(WNoteWaveRec& v, int a, int b) {
    const int value = AmountWithinLimits(gen::sustainVolEnv, a + b);
    if (value == 0)
        v.WVolEnv.Sustain = 1;
    else if (value < 1000)
        v.WVolEnv.Sustain = float(std::max(std::pow(10.0, -value / 200.0), 0.001));
    else
        v.WVolEnv.Sustain = 0.001f;
    return value;
}

int SetReleaseVolEnv(WNoteWaveRec& v, int a, int b) {
    const int value = AmountWithinLimits(gen::releaseVolEnv, a + b);
    // The 10 s cap comes before the scaling below, so a release can last up to 14 s.
    double n = Rate() * std::min(ReleaseSeconds(value), 10.0);
    if (VoiceSettings().ReleaseEnvDecay == 0)
        n *= 1.4;
    else if (VoiceSettings().ReleaseEnvDecay == 2)
        n *= 0.8;
    TEnvelope& e = v.WVolEnv;
    e.Release = uint32_t(RoundInt(n));
    const double ratio = n / Tables().EnvDecaySteps;
    // Truncates where the decay rounds: ratio 2.7 gives 2 here.
    e.ReleaseStep = ratio >= 1 ? int32_t(ratio) : -int32_t(1 / ratio);
    return value;
}

int SetdelayModEnv(WNoteWaveRec& v, int a, int b) {
    const int value = AmountWithinLimits(gen::delayModEnv, a + b);
    v.WModEnv.Delay = DelaySamples(value);
    return value;
}

int SetAttackModEnv(WNoteWaveRec& v, int a, int b) {
    const int value = AmountWithinLimits(gen::attackModEnv, a + b);
    SetAttack(v.WModEnv, value);
    SetHoldModEnv(v, 0, v.WModEnv.iHold);
    return value;
}

int SetHoldModEnv(WNoteWaveRec& v, int a, int b) {
    const int value = AmountWithinLimits(gen::holdModEnv, a + b);
    SetHold(v.WModEnv, value);
    return value;
}

int SetDecayModEnv(WNoteWaveRec& v, int a, int b) {
    const int value = AmountWithinLimits(gen::decayModEnv, a + b);
    // The fall is linear, sized for the full way from 1 to 0, so a sustain of 0.5 is reached in
    // half the decay time.
    v.WModEnv.DecayDec = float(1 / (Rate() * MinDecaySeconds(value)));
    return value;
}

int SetSustainModEnv(WNoteWaveRec& v, int a, int b) {
    const int value = AmountWithinLimits(gen::sustainModEnv, a + b);
    if (value <= 0)
        v.WModEnv.Sustain = 1;
    else if (value < 1000)
        v.WModEnv.Sustain = float(1 - value / 1000.0);
    else
        v.WModEnv.Sustain = 0;
    return value;
}

int SetReleaseModEnv(WNoteWaveRec& v, int a, int b) {
    const int value = AmountWithinLimits(gen::releaseModEnv, a + b);
    const double n = Rate() * std::min(ReleaseSeconds(value), 10.0);
    v.WModEnv.Release = uint32_t(RoundInt(n));
    v.WModEnv.ReleaseDec = float(1 / n);
    return value;
}

int SetModLFOfactor(WNoteWaveRec& v, int a, int b) {
    const int value = AmountWithinLimits(gen::freqModLFO, a + b);
    // Only the increment changes; the phase stays, so the LFO goes on from where it is.
    v.WModLFOfactor = LfoFactor(value);
    return value;
}

int SetVibLFOfactor(WNoteWaveRec& v, int a, int b) {
    const int value = AmountWithinLimits(gen::freqVibLFO, a + b);
    v.WVibLFOfactor = LfoFactor(value);
    return value;
}

int SetdelayModLFO(WNoteWaveRec& v, int a, int b) {
    const int value = AmountWithinLimits(gen::delayModLFO, a + b);
    v.WdelayModLFO = DelaySamples(value);
    return value;
}

int SetdelayVibLFO(WNoteWaveRec& v, int a, int b) {
    const int value = AmountWithinLimits(gen::delayVibLFO, a + b);
    // If the new delay lies ahead of the note's clock, a running LFO holds its last output until
    // then.
    v.WdelayVibLFO = DelaySamples(value);
    return value;
}

} // namespace tv::engine
