/*
 * Adds a stereo plate reverb to blocks of samples in place. The filtered input is summed to mono,
 * smeared by four allpasses and sent into two tank halves that feed each other; taps along the
 * tank, blended with early reflections, form the two outputs. Buffers are allocated for the sample
 * rate, and Size then only changes how much of them is used, so a program change within Process
 * allocates nothing. A new rate needs ReserveBuffers first and Reset after it.
 */
#include "engine/plate_reverb.h"

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

constexpr float kPi = 3.14159265358979f;

struct Preset {
    float damping, bandwidth, size, mix, earlyMix;
};
// Values are inputs to setParameter, not final settings: size 0.25 becomes a Size of 0.2875.
constexpr Preset kPresets[5] = {
    {0, 1, 0.5f, 0.15f, 0.75f},     // Subtle
    {0, 1, 0.25f, 0.35f, 0.75f},    // Cupboard
    {0.9f, 0.1f, 0.7f, 0.5f, 0.5f}, // Dark
    {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, // Club
    {0, 1, 1.0f, 0.4f, 0.75f},      // Stadium
};

// Lengths and taps of the tank elements as fractions of fs × Size.
struct TankLine {
    // At 44100 Hz and Size 0.5, a length of 0.020 is 441 samples.
    float length;
    float taps[3];
};
constexpr TankLine kFourTap[4] = {{0.020f, {0, 0, 0}},
                                  {0.060f, {0.006f, 0.041f, 0}},
                                  {0.030f, {0, 0, 0}},
                                  {0.089f, {0.031f, 0.011f, 0}}};
constexpr TankLine kStatic[4] = {{0.15f, {0.067f, 0.011f, 0.121f}},
                                 {0.12f, {0.036f, 0.089f, 0}},
                                 {0.14f, {0.0089f, 0.099f, 0}},
                                 {0.11f, {0.067f, 0.0041f, 0}}};
// These input allpasses scale with the sample rate alone, so Size does not affect them: 0.0048 is
// 212 samples at 44100 Hz.
constexpr float kAllpassLength[4] = {0.0048f, 0.0036f, 0.0127f, 0.0093f};
constexpr float kAllpassFeedback[4] = {0.75f, 0.75f, 0.625f, 0.625f};

int RoundLength(float value) {
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

void TStateVariable::SetSampleRate(float rate) {
    // The coefficient is worked out for four times the given rate: 18500 Hz at 44100 gives 2 *
    // sin(pi * 18500 / 176400), about 0.65.
    fsampleRate = 4 * rate;
    UpdateCoefficient();
}

void TStateVariable::SetFrequency(float frequency) {
    ffrequency = frequency;
    UpdateCoefficient();
}

void TStateVariable::SetResonance(float r) {
    // Resonance 0 gives a q of 2, and 1 gives 0.
    q = 2 - 2 * r;
}

void TStateVariable::UpdateCoefficient() {
    f = 2 * std::sin(kPi * ffrequency / fsampleRate);
}

// Sets the capacity, at least one sample, and leaves the length at 0, so SetBufferSize must follow
// before the line is used.
void TTapLine::Reserve(int capacity) {
    buffer_.assign(static_cast<size_t>(std::max(capacity, 1)), 0.0f);
    length_ = 0;
    index_.fill(0);
}

void TTapLine::SetBufferSize(float value) {
    // Clamping to the capacity lets a line be resized without allocating. The length is set before
    // Clear, which wipes just that many samples.
    length_ = std::clamp(RoundLength(value), 0, static_cast<int>(buffer_.size()));
    Clear();
    index_.fill(0);
    taps_ = 1;
}

void TTapLine::SetIndex(std::initializer_list<float> taps) {
    index_.fill(0);
    taps_ = 1;
    for (float tap : taps) {
        int position = RoundLength(tap);
        // The first given tap lands in index_[2], so six taps fill 2 to 7. Positions wrap into the
        // line: with length 100, 105 becomes 5 and -1 becomes 99. A length of 0 would divide by
        // zero, hence the test.
        index_[++taps_] = length_ ? ((position % length_) + length_) % length_ : 0;
    }
}

void TTapLine::Clear() {
    std::fill(buffer_.begin(), buffer_.begin() + length_, 0.0f);
}

TMVerb::TMVerb() {
    for (TStateVariable* filter : {&bandwidthFilter0, &bandwidthFilter1, &damping0, &damping1})
        filter->SetSampleRate(44100);
    ReserveBuffers();
    Reset();
    SelectProgram(0);
}

void TMVerb::SetRateAndSize(int sampleRate, int frames) {
    SampleRate = sampleRate;
    sampleFrames = frames;
    ReserveBuffers();
    // Reserving left each length at 0; Reset sets them again from the new rate and the current
    // Size.
    Reset();
}

// Every line gets the capacity of the largest size at this rate, once per rate change.
void TMVerb::ReserveBuffers() {
    const float fs = static_cast<float>(SampleRate);
    for (int i = 0; i < 4; ++i) {
        // Size is at most 1, so the length at full size, plus one sample, is enough for each
        // setting.
        Allpass[i].Reserve(RoundLength(kAllpassLength[i] * fs) + 1);
        allpassFourTap[i].Reserve(RoundLength(kFourTap[i].length * fs) + 1);
        staticDelayLine[i].Reserve(RoundLength(kStatic[i].length * fs) + 1);
    }
    earlyReflectionsDelayL.Reserve(RoundLength(0.089f * fs) + 1);
    earlyReflectionsDelayR.Reserve(RoundLength(0.069f * fs) + 1);
}

void TMVerb::SizeTank() {
    // Lengths and taps share one scale, so the taps keep their relative places at each Size.
    // Resizing also clears the tank lines, which cuts off the sound still in them.
    const float S = static_cast<float>(SampleRate) * Size;
    for (int i = 0; i < 4; ++i) {
        allpassFourTap[i].SetBufferSize(kFourTap[i].length * S);
        allpassFourTap[i].SetIndex({kFourTap[i].taps[0] * S, kFourTap[i].taps[1] * S});
        staticDelayLine[i].SetBufferSize(kStatic[i].length * S);
        staticDelayLine[i].SetIndex(
            {kStatic[i].taps[0] * S, kStatic[i].taps[1] * S, kStatic[i].taps[2] * S});
    }
}

void TMVerb::Reset() {
    PreviousLeftTank = PreviousRightTank = 0;
    const float fs = static_cast<float>(SampleRate);
    for (TStateVariable* filter : {&bandwidthFilter0, &bandwidthFilter1, &damping0, &damping1}) {
        filter->SetSampleRate(fs);
        filter->Reset();
    }
    for (int i = 0; i < 4; ++i) {
        Allpass[i].SetBufferSize(kAllpassLength[i] * fs);
        Allpass[i].SetIndex({});
        AllpassFeedback[i] = kAllpassFeedback[i];
    }
    SizeTank();
    earlyReflectionsDelayL.SetBufferSize(0.089f * fs);
    earlyReflectionsDelayL.SetIndex(
        {0.0199f * fs, 0.0219f * fs, 0.0354f * fs, 0.0389f * fs, 0.0414f * fs, 0.0692f * fs});
    earlyReflectionsDelayR.SetBufferSize(0.069f * fs);
    earlyReflectionsDelayR.SetIndex(
        {0.0099f * fs, 0.011f * fs, 0.0182f * fs, 0.0189f * fs, 0.0213f * fs, 0.0431f * fs});
}

void TMVerb::setParameter(TParams index, float value) {
    // Negative values are ignored, and larger ones are capped at 1.
    if (value < 0) return;
    value = std::min(value, 1.0f);
    switch (index) {
    case rDAMPINGFREQ:
        DampingFreq = value;
        // Damping runs backwards: 0 puts the cutoff at 18500 Hz, 0.9 at 1940 and 1 at 100. The
        // bandwidth below rises with its value instead.
        damping0.SetFrequency((1 - value) * 18400 + 100);
        damping1.SetFrequency((1 - value) * 18400 + 100);
        break;
    case rBANDWIDTHFREQ:
        BandwidthFreq = value;
        bandwidthFilter0.SetFrequency(value * 18400 + 100);
        bandwidthFilter1.SetFrequency(value * 18400 + 100);
        break;
    case rSIZE:
        // Maps 0..1 to 0.05..1, so the tank never shrinks to nothing.
        Size = 0.95f * value + 0.05f;
        SizeTank();
        break;
    case rMIX:
        Mix = value;
        break;
    case rEARLYMIX:
        EarlyMix = value;
        break;
    case rDENSITY:
    case rDECAY:
        break;
    }
}

void TMVerb::SelectProgram(int n) {
    currProgNum = n;
    if (n < 0 || n > 4) {
        // A program outside 0 to 4 removes the reverb from the mix and keeps the other settings.
        setParameter(rMIX, 0);
        return;
    }
    const Preset& p = kPresets[n];
    setParameter(rDAMPINGFREQ, p.damping);
    setParameter(rBANDWIDTHFREQ, p.bandwidth);
    setParameter(rSIZE, p.size);
    setParameter(rMIX, p.mix);
    setParameter(rEARLYMIX, p.earlyMix);
}

void TMVerb::Process(float* Left, float* Right) {
    // Programs are switched here, between blocks, so the settings stay the same through the sample
    // loop. A negative request changes nothing.
    int wanted = newProgNum.load(std::memory_order_relaxed);
    if (wanted >= 0 && wanted != currProgNum) SelectProgram(wanted);
    if (currProgNum < 0) return;
    // With a share of 1% or less the early reflections are not computed.
    const bool early = (1 - EarlyMix) > 0.01f;
    auto& ap = allpassFourTap;
    auto& sdl = staticDelayLine;
    for (int k = 0; k < sampleFrames; ++k) {
        // Input below 0.1 in size counts as silence, for the dry part of the mix as well.
        float l = std::fabs(Left[k]) < 0.1f ? 0.0f : Left[k];
        float r = std::fabs(Right[k]) < 0.1f ? 0.0f : Right[k];
        float lowL = bandwidthFilter0.Process(l);
        float lowR = bandwidthFilter1.Process(r);
        float s = 0.5f * (lowL + lowR);
        for (int i = 0; i < 4; ++i)
            s = Allpass[i].Allpass(s, AllpassFeedback[i]);

        float t1 = ap[0].Allpass(s + PreviousRightTank, 0.5f);
        float t2 = sdl[0].Delay(t1);
        float t3 = ap[1].Allpass(damping0.Process(t2), 0.5f);
        float t4 = sdl[1].Delay(t3);
        float t5 = ap[2].Allpass(s + PreviousLeftTank, 0.5f);
        float t6 = sdl[2].Delay(t5);
        float t7 = ap[3].Allpass(damping1.Process(t6), 0.5f);
        float t8 = sdl[3].Delay(t7);
        PreviousLeftTank = t4 * Decay;
        PreviousRightTank = t8 * Decay;

        // Left adds the right half's static delay taps and subtracts the left half's; right does
        // the reverse. The two outputs thus differ although the tank input is mono.
        float accL = 0.6f * (sdl[2].Tap(2) + sdl[2].Tap(3) - ap[3].Tap(2) + sdl[3].Tap(2) -
                             sdl[0].Tap(2) - ap[1].Tap(2) - sdl[1].Tap(2));
        float accR = 0.6f * (sdl[0].Tap(3) + sdl[0].Tap(4) - ap[1].Tap(3) + sdl[1].Tap(3) -
                             sdl[2].Tap(4) - ap[3].Tap(3) - sdl[3].Tap(3));
        float outL = accL * EarlyMix;
        float outR = accR * EarlyMix;
        if (early) {
            auto earlyTaps = [](const TTapLine& line) {
                return 0.6f * line.Tap(2) + 0.4f * line.Tap(3) + 0.3f * line.Tap(4) +
                       0.3f * line.Tap(5) + 0.1f * line.Tap(6) + 0.1f * line.Tap(7);
            };
            float eL = earlyReflectionsDelayL.Delay(0.5f * lowL + 0.3f * lowR);
            float earlyL = 0.2f * lowL + 0.1f * lowR + eL + earlyTaps(earlyReflectionsDelayL);
            float eR = earlyReflectionsDelayR.Delay(0.3f * lowL + 0.5f * lowR);
            float earlyR = 0.1f * lowL + 0.2f * lowR + eR + earlyTaps(earlyReflectionsDelayR);
            // An EarlyMix of 0.75 means 75% tank and 25% early reflections.
            outL += (1 - EarlyMix) * earlyL;
            outR += (1 - EarlyMix) * earlyR;
        }
        // Mix 0 returns the gated input, 1 the reverb alone, and 0.15 moves 15% of the way between
        // them.
        Left[k] = l + (outL - l) * Mix;
        Right[k] = r + (outR - r) * Mix;
    }
}

} // namespace tv
