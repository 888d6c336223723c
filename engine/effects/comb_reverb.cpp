#include "engine/effects/comb_reverb.h"

#include <algorithm>
#include <cmath>

namespace tv::engine {

void TComb::SetBufferSize(int n) {
    fBuffer.assign(static_cast<size_t>(std::max(n, 0)), 0.0f);
    fBufferSize = std::max(n, 0);
    fBufferIndex = 0;
}

void TComb::Mute() {
    std::fill(fBuffer.begin(), fBuffer.end(), 0.0f);
}

TfReeverb::TfReeverb() {
    for (size_t i = 0; i < fComb.size(); ++i)
        fComb[i].SetBufferSize(kCombLengths[i]);
    // A new reverb hands its default damping to the combs, so it reverberates before anyone
    // calls SetDamp.
    SetDamp(0.25f);
    SetRoomSize(3);
    UpdateWetGains();
    Mute();
}

void TfReeverb::UpdateWetGains() {
    float wet = fWet.load(std::memory_order_relaxed);
    float width = fWidth.load(std::memory_order_relaxed);
    fWet1.store((width / 2 + 0.5f) * wet, std::memory_order_relaxed);
    fWet2.store(wet * (1 - width) / 2, std::memory_order_relaxed);
}

void TfReeverb::SetAmount(int percent) {
    float wet = percent / 100.0f;
    fWet.store(wet, std::memory_order_relaxed);
    fDry.store(1 - wet, std::memory_order_relaxed);
    fGain.store(0.1f * wet + 0.03f, std::memory_order_relaxed);
    UpdateWetGains();
}

void TfReeverb::SetWidth(int percent) {
    fWidth.store(percent / 100.0f, std::memory_order_relaxed);
    UpdateWetGains();
}

// The combs pick up room and damping at the start of the next block.
void TfReeverb::SetRoomSize(int value) {
    fRoomSize.store(0.92f + 0.01f * value, std::memory_order_relaxed);
    combsChanged_.store(true, std::memory_order_release);
}

void TfReeverb::SetDamp(float x) {
    fDamp.store(x, std::memory_order_relaxed);
    combsChanged_.store(true, std::memory_order_release);
}

void TfReeverb::SetSampleRate(float rate) {
    fSampleRate = rate;
    inputFilter_.SetSampleRate(rate);
    for (size_t i = 0; i < fComb.size(); ++i)
        fComb[i].SetBufferSize(static_cast<int>(std::nearbyint(kCombLengths[i] * rate / 44100)));
}

void TfReeverb::Mute() {
    for (TComb& comb : fComb)
        comb.Mute();
}

int TfReeverb::GetWidth() const {
    return static_cast<int>(std::nearbyint(fWidth.load(std::memory_order_relaxed) * 100));
}

int TfReeverb::GetRoom() const {
    return static_cast<int>(
        std::nearbyint((fRoomSize.load(std::memory_order_relaxed) - 0.92f) / 0.01f));
}

int TfReeverb::GetAmount() const {
    return static_cast<int>(std::nearbyint(fWet.load(std::memory_order_relaxed) * 100));
}

namespace {

// Four combs side by side; the arithmetic per comb is TComb::Process's.
using Float4 = float __attribute__((vector_size(16)));
using Mask4 = int __attribute__((vector_size(16)));

Float4 Flushed(Float4 x) {
    const Mask4 small = (x > -0.01f) & (x < 0.01f);
    return small ? Float4{} : x;
}

// The 16 combs on one block: left combs 0..7 in lanes of groups 0 and 1, right combs 8..15 in
// groups 2 and 3. Between two wraps of any comb every comb reads and writes consecutive cells,
// so a run goes without index checks.
void ProcessCombs(std::array<TComb, 16>& combs, const float* in, float* outL, float* outR,
                  int frames) {
    Float4 store[4], dampA[4], dampB[4], feedback[4];
    float* cell[16];
    for (int g = 0; g < 4; ++g)
        for (int lane = 0; lane < 4; ++lane) {
            const TComb& c = combs[size_t(4 * g + lane)];
            store[g][lane] = c.fFilterStore;
            dampA[g][lane] = c.fDampA;
            dampB[g][lane] = c.fDampB;
            feedback[g][lane] = c.fFeedback;
        }
    for (int k = 0; k < frames;) {
        int run = frames - k;
        for (size_t c = 0; c < 16; ++c) {
            run = std::min(run, combs[c].fBufferSize - combs[c].fBufferIndex);
            cell[c] = combs[c].fBuffer.data() + combs[c].fBufferIndex;
        }
        for (int j = 0; j < run; ++j) {
            const float x = in[k + j];
            float y[16];
            for (int g = 0; g < 4; ++g) {
                float* const* p = cell + 4 * g;
                Float4 v = Flushed(Float4{p[0][j], p[1][j], p[2][j], p[3][j]});
                store[g] = Flushed(v * dampB[g] + store[g] * dampA[g]);
                const Float4 back = x + store[g] * feedback[g];
                for (int lane = 0; lane < 4; ++lane) {
                    p[lane][j] = back[lane];
                    y[4 * g + lane] = v[lane];
                }
            }
            float l = 0, r = 0;
            for (int c = 0; c < 8; ++c)
                l += y[c];
            for (int c = 8; c < 16; ++c)
                r += y[c];
            outL[k + j] = l;
            outR[k + j] = r;
        }
        for (TComb& c : combs)
            if ((c.fBufferIndex += run) >= c.fBufferSize) c.fBufferIndex = 0;
        k += run;
    }
    for (int g = 0; g < 4; ++g)
        for (int lane = 0; lane < 4; ++lane)
            combs[size_t(4 * g + lane)].fFilterStore = store[g][lane];
}

} // namespace

void TfReeverb::Process(float* Left, float* Right) {
    if (combsChanged_.exchange(false, std::memory_order_acquire)) {
        float room = fRoomSize.load(std::memory_order_relaxed);
        float damp = fDamp.load(std::memory_order_relaxed);
        for (TComb& comb : fComb) {
            comb.fFeedback = room;
            comb.SetDamp(damp);
        }
    }
    const float wet = fWet.load(std::memory_order_relaxed);
    if (wet == 0) return;
    const float gain = fGain.load(std::memory_order_relaxed);
    const float dry = fDry.load(std::memory_order_relaxed);
    const float wet1 = fWet1.load(std::memory_order_relaxed);
    const float wet2 = fWet2.load(std::memory_order_relaxed);
    const bool allSized =
        std::all_of(fComb.begin(), fComb.end(), [](const TComb& c) { return c.fBufferSize > 0; });
    constexpr int kChunk = 256;
    float in[kChunk], l[kChunk], r[kChunk];
    for (int k0 = 0; k0 < sampleframes; k0 += kChunk) {
        const int n = std::min(kChunk, sampleframes - k0);
        for (int k = 0; k < n; ++k)
            in[k] = float(inputFilter_.Step(double(Left[k0 + k]) + Right[k0 + k]) * gain);
        if (allSized) {
            ProcessCombs(fComb, in, l, r, n);
        } else {
            for (int k = 0; k < n; ++k) {
                l[k] = r[k] = 0;
                for (int i = 0; i < 8; ++i)
                    l[k] += fComb[size_t(i)].Process(in[k]);
                for (int i = 8; i < 16; ++i)
                    r[k] += fComb[size_t(i)].Process(in[k]);
            }
        }
        for (int k = 0; k < n; ++k) {
            float* L = Left + k0 + k;
            float* R = Right + k0 + k;
            const float outL = l[k] * wet1 + r[k] * wet2 + *L * dry;
            const float outR = r[k] * wet1 + l[k] * wet2 + *R * dry;
            *L = outL;
            *R = outR;
        }
    }
}

} // namespace tv::engine
