// The plate reverb: a figure-of-eight tank with input diffusion, state-variable filters run
// four times per sample and two early-reflection lines, driven only through five presets.
// Buffers are allocated for the largest size whenever the rate changes, so a preset change
// on the render thread never allocates.
#pragma once
#include <array>
#include <atomic>
#include <vector>

namespace tv::engine {

enum TParams { rDAMPINGFREQ, rDENSITY, rBANDWIDTHFREQ, rDECAY, rSIZE, rMIX, rEARLYMIX };

// Low-pass state-variable filter, stepped four times per input sample.
struct TStateVariable {
    float fsampleRate = 4 * 44100.0f;
    float ffrequency = 1000;
    float q = 2;
    float f = 0;
    float flow = 0, fband = 0;

    void SetSampleRate(float rate);
    void SetFrequency(float frequency);
    void SetResonance(float r);
    void UpdateCoefficient();
    void Reset() { flow = fband = 0; }
    float Process(float x) {
        for (int i = 0; i < 4; ++i) {
            flow = flow + f * fband + 1e-25f;
            float high = x - flow - q * fband;
            fband = fband + f * high;
        }
        return flow;
    }
};

// A circular buffer with a read/write index and up to seven taps that advance with it.
// The length may be changed up to the capacity reserved by Reserve.
class TTapLine {
public:
    void Reserve(int capacity);
    void SetBufferSize(float value); // length := round(value), zeroed, indices 0
    void SetIndex(std::initializer_list<float> taps);
    void Clear();
    int Length() const { return length_; }
    float Tap(int k) const { return length_ ? buffer_[index_[k]] : 0.0f; } // k: 1..7
    float Delay(float input) {
        if (!length_) return 0;
        float out = buffer_[index_[1]];
        buffer_[index_[1]] = input;
        Advance();
        return out;
    }
    float Allpass(float x, float g) {
        if (!length_) return 0;
        float& cell = buffer_[index_[1]];
        float y = cell - g * x;
        cell = x + g * y;
        Advance();
        return y;
    }

    // Steps before the first index wraps (the read/write cell now, each tap one step later,
    // as taps are read after the step); 0 for an empty line. Process runs that many steps
    // on plain pointers, then calls Skip.
    int Run() const;
    // Cell of the step-0 read/write and of each tap read (k: 2..taps) for such a run.
    float* At() { return buffer_.data() + index_[1]; }
    const float* TapAt(int k) const {
        int i = index_[k] + 1;
        return buffer_.data() + (i == length_ ? 0 : i);
    }
    void Skip(int n); // n <= Run()

private:
    void Advance() {
        for (int k = 1; k <= taps_; ++k)
            if (++index_[k] >= length_) index_[k] = 0;
    }
    std::vector<float> buffer_;
    int length_ = 0;
    int taps_ = 1;
    std::array<int, 8> index_{};
};

class TMVerb {
public:
    TMVerb();

    // Rate and frames per Process call; clears every tail. Called at every render start.
    void SetRateAndSize(int sampleRate, int sampleFrames);
    void Reset();
    void setParameter(TParams index, float value);
    // Preset chosen from a window: applied at the start of the next Process.
    void SelectProg(int n) { newProgNum.store(n, std::memory_order_relaxed); }
    void SelectProgram(int n);
    void Process(float* Left, float* Right);

    int SampleRate = 44100;
    int sampleFrames = 0;
    std::atomic<int> newProgNum{-1};
    int currProgNum = -1;
    float DampingFreq = 1, BandwidthFreq = 1, Decay = 0.4f, Mix = 1, EarlyMix = 1, Size = 1;

    // Elements, exposed for tests of lengths and taps.
    std::array<TTapLine, 4> Allpass;
    std::array<float, 4> AllpassFeedback{};
    std::array<TTapLine, 4> allpassFourTap;
    std::array<TTapLine, 4> staticDelayLine;
    TTapLine earlyReflectionsDelayL, earlyReflectionsDelayR;
    TStateVariable bandwidthFilter0, bandwidthFilter1, damping0, damping1;
    float PreviousLeftTank = 0, PreviousRightTank = 0;

private:
    void ReserveBuffers();
    void SizeTank();
};

} // namespace tv::engine
