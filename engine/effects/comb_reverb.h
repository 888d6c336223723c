// The "Classic" comb reverb: 8 damped combs per side, no allpass stage, fed through a DC
// blocker. Setters run on the window thread while a render may process, so the values they
// write are atomics read once per block.
#pragma once
#include "engine/effects/comb_lanes_avx512.h"
#include "engine/effects/dc_blocker.h"

#include <array>
#include <atomic>
#include <cmath>
#include <vector>

namespace tv::engine {

// One damped comb filter; outputs and stored values below 0.01 (16-bit scale) flush to 0.
struct TComb {
    // Cells past the ring's end that the 16-lane pass uses to read and write 16 cells in one go
    // where the ring wraps.
    static constexpr int kSpareCells = 16;

    float fFeedback = 0;
    float fFilterStore = 0;
    float fDampA = 0, fDampB = 0;
    std::vector<float> fBuffer; // fBufferSize cells, then kSpareCells
    int fBufferSize = 0;
    int fBufferIndex = 0;

    void SetBufferSize(int n);
    void SetDamp(float x) { fDampA = x, fDampB = 1 - x; }
    void Mute();
    // Silent: the store is 0 and every cell flushes to 0 when read, so until an input of 0.01
    // or more arrives the comb outputs 0 whatever it is fed.
    bool Silent() const;
    // Branch-free: a flushed output (0) leaves only the damped store, and a flushed store
    // adds nothing to the input, exactly as the two cases would.
    float Process(float x) {
        if (fBufferSize == 0) return 0;
        float y = fBuffer[fBufferIndex];
        y = std::fabs(y) < 0.01f ? 0.0f : y;
        float store = y * fDampB + fFilterStore * fDampA;
        store = std::fabs(store) < 0.01f ? 0.0f : store;
        fFilterStore = store;
        fBuffer[fBufferIndex] = x + store * fFeedback;
        if (++fBufferIndex >= fBufferSize) fBufferIndex = 0;
        return y;
    }
};

class TfReeverb {
public:
    // Comb lengths in samples at 44100 Hz: left, then right.
    static constexpr std::array<int, 16> kCombLengths = {270, 279, 319, 339, 355, 372, 389, 400,
                                                         276, 285, 325, 345, 361, 378, 395, 406};

    TfReeverb();
    void SetAmount(int percent);
    void SetWidth(int percent);
    void SetRoomSize(int value);
    void SetDamp(float x);
    // Resizes (and clears) the combs and starts the DC blocker afresh for the rate.
    void SetSampleRate(float rate);
    void Mute();
    int GetWidth() const;
    int GetRoom() const;
    int GetAmount() const;
    float GetDamp() const { return fDamp.load(std::memory_order_relaxed); }
    void Process(float* Left, float* Right);
    // Off: the four-lane pass even where the CPU runs sixteen lanes (both give the same output;
    // tests compare them).
    void UseWideLanes(bool on);

    float fSampleRate = 44100;
    int sampleframes = 0;
    std::array<TComb, 16> fComb;

private:
    void UpdateWetGains();
    // The 16 combs on one chunk of input (in, or the blocker's output for left + right, written
    // to in): the left and right sums of their outputs. in, outL and outR hold a whole chunk
    // (they are written up to the next multiple of four frames).
    void ProcessCombs(float* in, const float* left, const float* right, float gain, float* outL,
                      float* outR, int frames);
    bool AllCombsSilent() const;
    // The 16-lane pass for this CPU, or nullptr for the four-lane one.
    CombLanesFn wideLanes_;
    // The mono input's high-pass: feedback 0.95 would otherwise raise a DC offset twentyfold.
    DcBlocker inputFilter_;
    std::atomic<float> fRoomSize{0}, fDamp{0.25f}, fDry{0.5f}, fWidth{0.8f}, fWet{0.5f}, fWet1{0},
        fWet2{0}, fGain{0.05f};
    std::atomic<bool> combsChanged_{false};
    // Every comb is silent: chunks whose input stays below the flush level skip the combs (their
    // output would be 0 and the combs would stay silent).
    bool combsSilent_ = true;
};

} // namespace tv::engine
