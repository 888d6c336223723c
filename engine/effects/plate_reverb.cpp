/*
 * Runs a stereo plate reverb in place over blocks of sampleFrames frames. A frame is low-passed,
 * mixed to mono, spread by four allpasses and fed to a tank of two halves that feed each other;
 * the output sums taps from the tank and, if mixed in, early reflections. Fourteen TTapLine
 * buffers hold the sound, sized in two stages: ReserveBuffers allocates for the rate, then Reset
 * and SizeTank set lengths within that. Process takes up a requested program, copies the filter
 * state into locals, runs the frames and writes it back.
 */
#include "engine/effects/plate_reverb.h"

#include <algorithm>
#include <cmath>

namespace tv::engine {
namespace {

constexpr float kPi = 3.14159265358979f;

struct Preset {
    float damping, bandwidth, size, mix, earlyMix;
};
constexpr Preset kPresets[5] = {
    {0, 1, 0.5f, 0.15f, 0.75f},     // Subtle
    {0, 1, 0.25f, 0.35f, 0.75f},    // Cupboard
    {0.9f, 0.1f, 0.7f, 0.5f, 0.5f}, // Dark
    {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, // Club
    {0, 1, 1.0f, 0.4f, 0.75f},      // Stadium
};

// Lengths and taps of the tank elements as fractions of fs × Size.
struct TankLine {
    float length;
    // In Frame taps[0] is tap 2, taps[1] tap 3 and taps[2] tap 4, because SetIndex numbers from 2.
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
constexpr float kAllpassLength[4] = {0.0048f, 0.0036f, 0.0127f, 0.0093f};
constexpr float kAllpassFeedback[4] = {0.75f, 0.75f, 0.625f, 0.625f};

// The fourteen lines in one order: diffusion allpasses 0-3, tank allpasses 4-7, tank delays
// 8-11, early reflections 12 (left) and 13 (right).
enum Line { kDiffuse = 0, kTankAllpass = 4, kTankDelay = 8, kEarlyL = 12, kEarlyR = 13 };

// Line access for a run of steps in which no index wraps: plain pointers offset by the step.
struct RunView {
    struct Cells {
        float* at;
        std::array<const float*, 8> tap;
    };
    std::array<Cells, 14> line;
    int j = 0;

    RunView(const std::array<TTapLine*, 14>& lines, int count) {
        // Only the first count lines get pointers; the early lines stay unset when count is 12,
        // and Frame then leaves them alone.
        for (int i = 0; i < count; ++i) {
            line[i].at = lines[i]->At();
            for (int k = 2; k < 8; ++k)
                line[i].tap[k] = lines[i]->TapAt(k);
        }
    }
    float Allpass(int i, float x, float g) {
        float& cell = line[i].at[j];
        // The cell still holds what was stored one line length ago; it must be read before it is
        // overwritten.
        float y = cell - g * x;
        cell = x + g * y;
        return y;
    }
    float Delay(int i, float x) {
        float& cell = line[i].at[j];
        float out = cell;
        cell = x;
        return out;
    }
    // A tap placed p cells ahead of the write position reads what was written length - p steps
    // ago: position 100 in a line of 500 is a delay of 400.
    float Tap(int i, int k) const { return line[i].tap[k][j]; }
};

// Line access one step at a time with wrap checks, for lines too short for a run.
struct StepView {
    const std::array<TTapLine*, 14>& lines;
    float Allpass(int i, float x, float g) { return lines[i]->Allpass(x, g); }
    float Delay(int i, float x) { return lines[i]->Delay(x); }
    float Tap(int i, int k) const { return lines[i]->Tap(k); }
};

int RoundLength(float value) {
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

void TStateVariable::SetSampleRate(float rate) {
    // The coefficient is worked out for four times the rate, which keeps it small: 18500 Hz at
    // 44100 gives about 0.65.
    fsampleRate = 4 * rate;
    UpdateCoefficient();
}

void TStateVariable::SetFrequency(float frequency) {
    ffrequency = frequency;
    UpdateCoefficient();
}

void TStateVariable::SetResonance(float r) {
    q = 2 - 2 * r;
}

void TStateVariable::UpdateCoefficient() {
    f = 2 * std::sin(kPi * ffrequency / fsampleRate);
}

void TTapLine::Reserve(int capacity) {
    buffer_.assign(static_cast<size_t>(std::max(capacity, 1)), 0.0f);
    length_ = 0;
    index_.fill(0);
}

void TTapLine::SetBufferSize(float value) {
    // Only the length changes, within the reserved cells, so a program change inside Process
    // allocates nothing. The taps are dropped as well, so SetIndex has to follow.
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
        // The first tap lands in index 2; index 1 is the read and write position, back at 0 here.
        // A position past the end wraps round.
        index_[++taps_] = length_ ? ((position % length_) + length_) % length_ : 0;
    }
}

int TTapLine::Run() const {
    if (!length_) return 0;
    int run = length_ - index_[1];
    // The index nearest the end limits the run: with length 500, position 0 and a tap at 100 it is
    // 400 steps.
    for (int k = 2; k <= taps_; ++k)
        run = std::min(run, length_ - static_cast<int>(TapAt(k) - buffer_.data()));
    return run;
}

void TTapLine::Skip(int n) {
    // One subtraction is enough because Process skips no more than Run allows, so an index reaches
    // length_ at most and becomes 0.
    for (int k = 1; k <= taps_; ++k)
        if ((index_[k] += n) >= length_) index_[k] -= length_;
}

void TTapLine::Clear() {
    std::fill(buffer_.begin(), buffer_.begin() + length_, 0.0f);
}

TMVerb::TMVerb() {
    for (TStateVariable* filter : {&bandwidthFilter0, &bandwidthFilter1, &damping0, &damping1})
        filter->SetSampleRate(44100);
    // Must precede Reset: SetBufferSize clamps to the reserved capacity, so an unreserved line
    // would stay empty.
    ReserveBuffers();
    Reset();
    SelectProgram(0);
}

void TMVerb::SetRateAndSize(int sampleRate, int frames) {
    SampleRate = sampleRate;
    sampleFrames = frames;
    ReserveBuffers();
    Reset();
}

// Every line gets the capacity of the largest size at this rate, once per rate change.
void TMVerb::ReserveBuffers() {
    const float fs = static_cast<float>(SampleRate);
    for (int i = 0; i < 4; ++i) {
        Allpass[i].Reserve(RoundLength(kAllpassLength[i] * fs) + 1);
        allpassFourTap[i].Reserve(RoundLength(kFourTap[i].length * fs) + 1);
        staticDelayLine[i].Reserve(RoundLength(kStatic[i].length * fs) + 1);
    }
    earlyReflectionsDelayL.Reserve(RoundLength(0.089f * fs) + 1);
    earlyReflectionsDelayR.Reserve(RoundLength(0.069f * fs) + 1);
}

void TMVerb::SizeTank() {
    // At 44100 Hz and Size 0.525, S is 23152.5 and the first static line gets 3473 cells with a
    // tap at 1551. Setting the lengths also empties the tank.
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
    // A negative value is ignored, one above 1 counts as 1.
    if (value < 0) return;
    value = std::min(value, 1.0f);
    switch (index) {
    case rDAMPINGFREQ:
        DampingFreq = value;
        // More damping means a lower cutoff: 0 gives 18500 Hz, 0.9 gives 1940 and 1 gives 100.
        damping0.SetFrequency((1 - value) * 18400 + 100);
        damping1.SetFrequency((1 - value) * 18400 + 100);
        break;
    case rBANDWIDTHFREQ:
        BandwidthFreq = value;
        bandwidthFilter0.SetFrequency(value * 18400 + 100);
        bandwidthFilter1.SetFrequency(value * 18400 + 100);
        break;
    case rSIZE:
        // Size runs from 0.05 to 1, and ReserveBuffers counts on 1 being the most. The change
        // silences the tank.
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

namespace {

// Per-call state of Process, held in locals so the compiler keeps it in registers.
struct FrameState {
    TStateVariable bw0, bw1, damp0, damp1;
    float prevL, prevR;
    float decay, mix, earlyMix, lateMix;
    std::array<float, 4> feedback;
    bool early;
};

template <class View> inline void Frame(View& v, FrameState& st, float& left, float& right) {
    // Input below 0.1 in size counts as silence, for the dry part of the output too.
    float l = std::fabs(left) < 0.1f ? 0.0f : left;
    float r = std::fabs(right) < 0.1f ? 0.0f : right;
    float lowL = st.bw0.Process(l);
    float lowR = st.bw1.Process(r);
    float s = 0.5f * (lowL + lowR);
    for (int i = 0; i < 4; ++i)
        s = v.Allpass(kDiffuse + i, s, st.feedback[i]);

    constexpr int ap = kTankAllpass, sdl = kTankDelay;
    // The first half, t1 to t4, takes the diffused input plus the second half's output; t5 to t8
    // do the reverse.
    float t1 = v.Allpass(ap + 0, s + st.prevR, 0.5f);
    float t2 = v.Delay(sdl + 0, t1);
    float t3 = v.Allpass(ap + 1, st.damp0.Process(t2), 0.5f);
    float t4 = v.Delay(sdl + 1, t3);
    float t5 = v.Allpass(ap + 2, s + st.prevL, 0.5f);
    float t6 = v.Delay(sdl + 2, t5);
    float t7 = v.Allpass(ap + 3, st.damp1.Process(t6), 0.5f);
    float t8 = v.Delay(sdl + 3, t7);
    // Set only after both halves have run, so each hears the other one frame late; moving this up
    // would feed t4 into t5 at once.
    st.prevL = t4 * st.decay;
    st.prevR = t8 * st.decay;

    // accL takes its positive taps from the second half and accR from the first, which sets the
    // sides apart. The taps are read after the tank lines took this frame's values.
    float accL =
        0.6f * (v.Tap(sdl + 2, 2) + v.Tap(sdl + 2, 3) - v.Tap(ap + 3, 2) + v.Tap(sdl + 3, 2) -
                v.Tap(sdl + 0, 2) - v.Tap(ap + 1, 2) - v.Tap(sdl + 1, 2));
    float accR =
        0.6f * (v.Tap(sdl + 0, 3) + v.Tap(sdl + 0, 4) - v.Tap(ap + 1, 3) + v.Tap(sdl + 1, 3) -
                v.Tap(sdl + 2, 4) - v.Tap(ap + 3, 3) - v.Tap(sdl + 3, 3));
    // earlyMix scales the tank and lateMix the early reflections: 0.75 gives three quarters tank
    // and one quarter reflections.
    float outL = accL * st.earlyMix;
    float outR = accR * st.earlyMix;
    // While st.early is false the two reflection lines stand still and keep their old contents.
    if (st.early) {
        auto earlyTaps = [&v](int line) {
            return 0.6f * v.Tap(line, 2) + 0.4f * v.Tap(line, 3) + 0.3f * v.Tap(line, 4) +
                   0.3f * v.Tap(line, 5) + 0.1f * v.Tap(line, 6) + 0.1f * v.Tap(line, 7);
        };
        float eL = v.Delay(kEarlyL, 0.5f * lowL + 0.3f * lowR);
        float earlyL = 0.2f * lowL + 0.1f * lowR + eL + earlyTaps(kEarlyL);
        float eR = v.Delay(kEarlyR, 0.3f * lowL + 0.5f * lowR);
        float earlyR = 0.1f * lowL + 0.2f * lowR + eR + earlyTaps(kEarlyR);
        outL += st.lateMix * earlyL;
        outR += st.lateMix * earlyR;
    }
    left = l + (outL - l) * st.mix;
    right = r + (outR - r) * st.mix;
}

} // namespace

// Runs the frames in stretches where no line index wraps, so the inner loop steps plain
// pointers; a line too short for that (empty) is stepped one frame at a time.
void TMVerb::Process(float* Left, float* Right) {
    int wanted = newProgNum.load(std::memory_order_relaxed);
    // Programs change only between blocks, since SelectProgram resizes and clears the tank lines.
    // A negative request means none.
    if (wanted >= 0 && wanted != currProgNum) SelectProgram(wanted);
    if (currProgNum < 0) return;
    FrameState st{bandwidthFilter0, bandwidthFilter1,  damping0,        damping1,
                  PreviousLeftTank, PreviousRightTank, Decay,           Mix,
                  EarlyMix,         1 - EarlyMix,      AllpassFeedback, (1 - EarlyMix) > 0.01f};
    // The order must match enum Line, with the early reflections last so that count can leave them
    // out.
    const std::array<TTapLine*, 14> lines = {&Allpass[0],
                                             &Allpass[1],
                                             &Allpass[2],
                                             &Allpass[3],
                                             &allpassFourTap[0],
                                             &allpassFourTap[1],
                                             &allpassFourTap[2],
                                             &allpassFourTap[3],
                                             &staticDelayLine[0],
                                             &staticDelayLine[1],
                                             &staticDelayLine[2],
                                             &staticDelayLine[3],
                                             &earlyReflectionsDelayL,
                                             &earlyReflectionsDelayR};
    const int count = st.early ? 14 : 12;
    for (int k = 0; k < sampleFrames;) {
        int n = sampleFrames - k;
        for (int i = 0; i < count; ++i)
            n = std::min(n, lines[i]->Run());
        if (n == 0) {
            StepView v{lines};
            Frame(v, st, Left[k], Right[k]);
            ++k;
            continue;
        }
        RunView v(lines, count);
        for (v.j = 0; v.j < n; ++v.j)
            Frame(v, st, Left[k + v.j], Right[k + v.j]);
        // RunView moved only its own offset, so the lines' indices are brought up to date here,
        // wrapping where a run stopped at the end of a line.
        for (int i = 0; i < count; ++i)
            lines[i]->Skip(n);
        k += n;
    }
    // Carries the filter memory and tank feedback into the next block; without it the tail would
    // break at block edges.
    bandwidthFilter0 = st.bw0;
    bandwidthFilter1 = st.bw1;
    damping0 = st.damp0;
    damping1 = st.damp1;
    PreviousLeftTank = st.prevL;
    PreviousRightTank = st.prevR;
}

} // namespace tv::engine
