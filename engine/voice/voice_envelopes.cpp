/*
 * Turns a zone's envelope and LFO generators into the numbers a note's record holds: times in
 * timecents become sample counts, levels become factors. In both envelopes Delay, Attack and Hold
 * are end positions on one clock, each built on the one before, so their order matters. The i and
 * Wi fields keep the generator values beside the results. SetUpEnvelopes runs the volume envelope
 * before the modulation envelope, which reads a step from it.
 */
#include "engine/voice/gen_limits.h"
#include "engine/voice/lookup_tables.h"
#include "engine/voice/voice_setup.h"
#include "engine/voice_settings.h"

#include <algorithm>
#include <cmath>

namespace tv::engine {

namespace {

// 1200 timecents double the time: 0 is 1 s, -1200 is 0.5 s and -12000 about 0.98 ms.
double Seconds(int timecents) {
    return std::exp2(timecents / 1200.0);
}

uint32_t Samples(double seconds, double fs) {
    return uint32_t(std::lrint(seconds * fs));
}

// An envelope delay: a full second for 0, none below the shortest one.
uint32_t DelaySamples(int value, double fs, double shortest) {
    if (value == 0) return uint32_t(fs);
    const double t = Seconds(value);
    return t >= shortest ? Samples(t, fs) : 0;
}

// A time generator with key scaling: value + scale x (60 - key) when the scaling generator is
// set, limited to the time generator's range again.
int KeyScaled(const VoiceZone& z, int g, int scaleGen) {
    int value = CombinedGen(z, g);
    bool set = false;
    const int scale = CombinedGen(z, scaleGen, &set);
    // Positive scaling shortens times above key 60: scale 100 at key 72 adds -1200, which halves
    // the time.
    if (set) value = AmountWithinLimits(g, value + scale * (60 - z.Key));
    return value;
}

// Value 0 means 8.176 Hz and each 1200 more doubles it; at 44100 Hz value 0 gives 24300.
uint32_t LfoFactor(int value, double fs) {
    const double f = value == 0 ? 8.176 : 8.176 * Seconds(value);
    return uint32_t(std::lrint(f * 65536 * 2000 / fs));
}

void VolumeEnvelope(WNoteWaveRec& v, const VoiceZone& z, int velocity, double fs) {
    TEnvelope& e = v.WVolEnv;
    const bool dls = z.Bank->FileType == ftype::Dls;

    int value = CombinedGen(z, gen::delayVolEnv);
    e.iDelay = int16_t(value);
    e.Delay = DelaySamples(value, fs, 0.005);

    value = CombinedGen(z, gen::attackVolEnv);
    // Velocity 127 adds the full amount; an amount of 1200 at velocity 64 adds 604. The sum is not
    // limited to the generator's range, hence the clamp where iAttack is stored.
    if (dls && z.I[gen::unused2].Set) value += z.I[gen::unused2].Amount * velocity / 127;
    double n;
    e.iAttack = -12000;
    if (value < -11999) {
        n = 0.001 * fs;
        e.Attack = e.Delay + Samples(0.001, fs);
    } else {
        const double t = value == 0 ? 1 : std::max(Seconds(value), 0.005);
        e.iAttack = int16_t(std::clamp(value, -32768, 32767));
        e.Attack = e.Delay + (t == 1 ? uint32_t(fs) : Samples(t, fs));
        n = t * fs;
    }
    // Attacks up to 50 ms get a rise per sample and -1 as AttackStep: 5 ms at 44100 Hz gives about
    // 0.0045. Longer ones get a whole step instead: 1 s gives 88.
    if (n <= 0.05 * fs) {
        e.AttackStep = -1;
        e.AttackStepS = float(1 / n);
    } else {
        e.AttackStep = int32_t(n / 500);
        e.AttackStepS = 0;
        e.CountStep = e.AttackStep;
    }

    value = KeyScaled(z, gen::holdVolEnv, gen::keynumToVolEnvHold);
    e.Hold = e.Attack;
    if (value >= -11999) {
        double t = value == 0 || value > 32766 ? 1 : Seconds(value);
        // A hold under 1 ms is dropped and Hold stays equal to Attack: -11959 gives none, -11958
        // is the first that counts.
        if (t < 0.001) t = 0;
        if (t > 0) e.Hold = e.Attack + Samples(t, fs);
    }
    e.iHold = int16_t(value);

    value = KeyScaled(z, gen::decayVolEnv, gen::keynumToVolEnvDecay);
    double t;
    if (value < -11999) {
        t = 0.005;
        value = -12000;
    } else {
        t = std::max(Seconds(value), 0.005);
    }
    t = std::min(t, 40.0);
    e.iDecay = int16_t(value);
    double ratio = t * fs / Tables().EnvDecaySteps;
    // Positive means samples per table step, negative means table steps per sample: a ratio of 2.6
    // gives 3, one of 0.25 gives -4.
    e.DecayStep = ratio >= 1 ? int32_t(std::lrint(ratio)) : -int32_t(std::lrint(1 / ratio));

    value = CombinedGen(z, gen::sustainVolEnv);
    e.iSustain = int16_t(value);
    // The value is an attenuation in centibels: 200 gives a factor of 0.1.
    e.Sustain = value == 0 ? 1 : float(std::pow(10.0, -value / 200.0));

    value = CombinedGen(z, gen::releaseVolEnv);
    t = value < -11999 ? 0.01 : value == 0 ? 1 : Seconds(value);
    // The limits apply before the setting's factor, so 10 s can still become 14 s. Release is a
    // length, not a clock position like Hold.
    t = std::clamp(t, 0.001, 10.0);
    e.iRelease = int16_t(value);
    n = t * fs;
    if (VoiceSettings().ReleaseEnvDecay == 0)
        n *= 1.4;
    else if (VoiceSettings().ReleaseEnvDecay == 2)
        n *= 0.8;
    e.Release = uint32_t(std::lrint(n));
    ratio = n / Tables().EnvDecaySteps;
    // Truncated where DecayStep is rounded: a ratio of 2.6 gives 2 here.
    e.ReleaseStep = ratio >= 1 ? int32_t(ratio) : -int32_t(1 / ratio);

    if (dls && z.I[gen::unused1].Set) v.WVibLFOToVol = int16_t(-z.I[gen::unused1].Amount);
}

void Lfos(WNoteWaveRec& v, const VoiceZone& z, double fs) {
    v.WVibLFOToPitch = v.WiVibLFOToPitch = int16_t(CombinedGen(z, gen::vibLfoToPitch));
    int value = CombinedGen(z, gen::delayVibLFO);
    v.WidelayVibLFO = int16_t(value);
    v.WdelayVibLFO = value < -11999 ? 0 : Samples(Seconds(value), fs);
    value = CombinedGen(z, gen::freqVibLFO);
    v.WiVibLFOfactor = int16_t(value);
    v.WVibLFOfactor = LfoFactor(value, fs);
    value = CombinedGen(z, gen::freqModLFO);
    v.WiModLFOfactor = int16_t(value);
    v.WModLFOfactor = LfoFactor(value, fs);
    v.WModLFOToFilterFc = v.WiModLFOToFilterFc = int16_t(CombinedGen(z, gen::modLfoToFilterFc));
    v.WModLFOToPitch = v.WiModLFOToPitch = int16_t(CombinedGen(z, gen::modLfoToPitch));
    v.WModLFOToVolume = v.WiModLFOToVolume = int16_t(CombinedGen(z, gen::modLfoToVolume));
    value = CombinedGen(z, gen::delayModLFO);
    v.WidelayModLFO = int16_t(value);
    if (value >= -11999) v.WdelayModLFO = Samples(Seconds(value), fs);
}

void ModulationEnvelope(WNoteWaveRec& v, const VoiceZone& z, int velocity, double fs) {
    TModEnvelope& e = v.WModEnv;
    int value = CombinedGen(z, gen::delayModEnv);
    e.iDelay = int16_t(value);
    e.Delay = DelaySamples(value, fs, 0.001);

    value = CombinedGen(z, gen::attackModEnv);
    bool set = false;
    const int velToAttack = CombinedGen(z, gen::unused3, &set);
    if (z.Bank->FileType == ftype::Dls && set)
        value = AmountWithinLimits(gen::attackModEnv, value + velocity * velToAttack / 127);
    double t = value < -11999 ? 0.005 : value == 0 ? 1 : std::max(Seconds(value), 0.005);
    e.iAttack = int16_t(value);
    e.Attack = e.Delay + Samples(t, fs);
    if (t * fs <= 0.05 * fs) {
        e.AttackStep = -1;
        e.AttackStepS = float(1 / (t * fs));
    } else {
        e.AttackStep = e.CountStep = int32_t(t * fs / 500);
        e.AttackStepS = 0;
    }
    // VolumeEnvelope sets CountStep only for long attacks; this covers short ones too, with -1,
    // and needs its AttackStep already computed.
    v.WVolEnv.CountStep = v.WVolEnv.AttackStep;

    value = KeyScaled(z, gen::holdModEnv, gen::keynumToModEnvHold);
    e.iHold = int16_t(value);
    e.Hold = e.Attack;
    // This hold has no 1 ms floor: -11999 at 44100 Hz still gives 43 samples.
    if (value > -12000) {
        t = value == 0 ? 1 : Seconds(value);
        if (t > 0) e.Hold = e.Attack + Samples(t, fs);
    }

    value = CombinedGen(z, gen::sustainModEnv);
    e.iSustain = int16_t(value);
    // The value is the drop from full level in tenths of a percent: 250 leaves 0.75.
    e.Sustain = value < 1 ? 1 : value < 1000 ? 1 - value / 1000.0f : 0;

    value = KeyScaled(z, gen::decayModEnv, gen::keynumToModEnvDecay);
    t = value < -11999 ? 0.005 : std::max(Seconds(value), 0.005);
    e.iDecay = int16_t(value);
    // Sized for a full fall from 1 to 0 in t, whatever the sustain level.
    e.DecayDec = float(1 / (t * fs));

    value = CombinedGen(z, gen::releaseModEnv);
    e.iRelease = int16_t(value);
    t = value < -11999 ? 0.005 : value == 0 ? 1 : Seconds(value);
    e.ReleaseDec = float(1 / (t * fs));

    v.WModEnvToFilterFc = v.WiModEnvToFilterFc = int16_t(CombinedGen(z, gen::modEnvToFilterFc));
    v.WModEnvToPitch = v.WiModEnvToPitch = int16_t(CombinedGen(z, gen::modEnvToPitch));
}

} // namespace

void SetUpEnvelopes(WNoteWaveRec& v, const VoiceZone& z, int velocity) {
    const double fs = VoiceSettings().SamplesPerSec;
    VolumeEnvelope(v, z, velocity, fs);
    Lfos(v, z, fs);
    ModulationEnvelope(v, z, velocity, fs);
}

} // namespace tv::engine
