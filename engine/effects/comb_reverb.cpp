#include "engine/effects/comb_reverb.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tv::engine {

void TComb::SetBufferSize(int n) {
    fBuffer.assign(static_cast<size_t>(std::max(n, 0) + kSpareCells), 0.0f);
    fBufferSize = std::max(n, 0);
    fBufferIndex = 0;
}

void TComb::Mute() {
    std::fill(fBuffer.begin(), fBuffer.end(), 0.0f);
}

TfReeverb::TfReeverb() : wideLanes_(CombLanesAvx512()) {
    for (size_t i = 0; i < fComb.size(); ++i)
        fComb[i].SetBufferSize(kCombLengths[i]);
    // A new reverb hands its default damping to the combs, so it reverberates before anyone
    // calls SetDamp.
    SetDamp(0.25f);
    SetRoomSize(3);
    UpdateWetGains();
    Mute();
}

void TfReeverb::UseWideLanes(bool on) {
    wideLanes_ = on ? CombLanesAvx512() : nullptr;
}

bool TfReeverb::AllCombsSilent() const {
    return std::all_of(fComb.begin(), fComb.end(), [](const TComb& c) { return c.Silent(); });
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
    combsSilent_ = AllCombsSilent();
}

void TfReeverb::Mute() {
    for (TComb& comb : fComb)
        comb.Mute();
    combsSilent_ = AllCombsSilent();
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

bool TComb::Silent() const {
    return fFilterStore == 0 && std::all_of(fBuffer.begin(), fBuffer.begin() + fBufferSize,
                                            [](float x) { return std::fabs(x) < 0.01f; });
}

namespace {

// Four combs side by side; the arithmetic per comb is TComb::Process's.
using Float4 = float __attribute__((vector_size(16)));
using Mask4 = int __attribute__((vector_size(16)));

// |x| < 0.01 becomes 0: on the bits of |x|, which order as the values do (NaN stays).
Float4 Flushed(Float4 x) {
    Mask4 bits;
    std::memcpy(&bits, &x, sizeof bits);
    const Mask4 keep = (bits & 0x7fffffff) >= 0x3c23d70a; // 0.01f
    bits &= keep;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

Float4 Load4(const float* p) {
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void Store4(float* p, Float4 v) {
    std::memcpy(p, &v, sizeof v);
}

// Rows become columns: four combs' values over four frames into four frames' values per comb,
// and back.
void Transpose(Float4& a, Float4& b, Float4& c, Float4& d) {
    const Float4 t0 = __builtin_shufflevector(a, b, 0, 4, 1, 5);
    const Float4 t1 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
    const Float4 t2 = __builtin_shufflevector(c, d, 0, 4, 1, 5);
    const Float4 t3 = __builtin_shufflevector(c, d, 2, 6, 3, 7);
    a = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    b = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    c = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    d = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}

// The cells a comb reads and writes over the next n frames: up to its end, then from its start.
void CopyOut(const TComb& c, float* to, int n) {
    const int first = std::min(n, c.fBufferSize - c.fBufferIndex);
    std::memcpy(to, c.fBuffer.data() + c.fBufferIndex, size_t(first) * sizeof(float));
    std::memcpy(to + first, c.fBuffer.data(), size_t(n - first) * sizeof(float));
}

void CopyIn(TComb& c, const float* from, int n) {
    const int first = std::min(n, c.fBufferSize - c.fBufferIndex);
    std::memcpy(c.fBuffer.data() + c.fBufferIndex, from, size_t(first) * sizeof(float));
    std::memcpy(c.fBuffer.data(), from + first, size_t(n - first) * sizeof(float));
    c.fBufferIndex = (c.fBufferIndex + n) % c.fBufferSize;
}

// A multiple of 16: the 16-lane pass writes its outputs 16 frames at a time.
constexpr int kChunk = 256;

} // namespace

// The 16 combs on one chunk no longer than the shortest comb, so each cell is read and then
// written once: left combs 0..7 in lanes of groups 0 and 1, right combs 8..15 in groups 2
// and 3. The cells are read comb by comb four frames at a time, the damping stores stepped
// frame by frame with the four groups side by side, then the cells written comb by comb.
// With left and right given, the blocker makes the input in that frame-by-frame pass too, its
// steps overlapping the stores'.
void TfReeverb::ProcessCombs(float* in, const float* left, const float* right, float gain,
                             float* outL, float* outR, int frames) {
    std::array<TComb, 16>& combs = fComb;
    Float4 store[4], dampA[4], dampB[4];
    float feedback[16];
    for (int g = 0; g < 4; ++g)
        for (int lane = 0; lane < 4; ++lane) {
            const TComb& c = combs[size_t(4 * g + lane)];
            store[g][lane] = c.fFilterStore;
            dampA[g][lane] = c.fDampA;
            dampB[g][lane] = c.fDampB;
            feedback[4 * g + lane] = c.fFeedback;
        }
    const int frames4 = (frames + 3) & ~3;
    // Per comb its cells, then what it writes back; per frame the combs' damped reads
    // (v * dampB), then in their place the new stores.
    alignas(16) float cells[16][kChunk];
    alignas(16) float steps[kChunk][16];
    for (int g = 0; g < 4; ++g) {
        float* v[4];
        for (int lane = 0; lane < 4; ++lane) {
            v[lane] = cells[4 * g + lane];
            CopyOut(combs[size_t(4 * g + lane)], v[lane], frames);
            std::fill(v[lane] + frames, v[lane] + frames4, 0.0f);
        }
        // The outputs add up comb after comb, as the single comb steps would.
        float* sum = g < 2 ? outL : outR;
        for (int j = 0; j < frames4; j += 4) {
            Float4 y0 = Flushed(Load4(v[0] + j)), y1 = Flushed(Load4(v[1] + j)),
                   y2 = Flushed(Load4(v[2] + j)), y3 = Flushed(Load4(v[3] + j));
            const Float4 before = g % 2 ? Load4(sum + j) : Float4{};
            Store4(sum + j, before + y0 + y1 + y2 + y3);
            Transpose(y0, y1, y2, y3);
            Store4(&steps[j][4 * g], y0 * dampB[g]);
            Store4(&steps[j + 1][4 * g], y1 * dampB[g]);
            Store4(&steps[j + 2][4 * g], y2 * dampB[g]);
            Store4(&steps[j + 3][4 * g], y3 * dampB[g]);
        }
    }
    Float4 s0 = store[0], s1 = store[1], s2 = store[2], s3 = store[3];
    DcBlocker blocker = inputFilter_;
    for (int j = 0; j < frames; ++j) {
        if (left) in[j] = float(blocker.Step(double(left[j]) + right[j]) * gain);
        s0 = Flushed(Load4(&steps[j][0]) + s0 * dampA[0]);
        s1 = Flushed(Load4(&steps[j][4]) + s1 * dampA[1]);
        s2 = Flushed(Load4(&steps[j][8]) + s2 * dampA[2]);
        s3 = Flushed(Load4(&steps[j][12]) + s3 * dampA[3]);
        Store4(&steps[j][0], s0);
        Store4(&steps[j][4], s1);
        Store4(&steps[j][8], s2);
        Store4(&steps[j][12], s3);
    }
    store[0] = s0, store[1] = s1, store[2] = s2, store[3] = s3;
    inputFilter_ = blocker;
    std::fill(in + frames, in + frames4, 0.0f);
    for (int g = 0; g < 4; ++g) {
        float* v[4] = {cells[4 * g], cells[4 * g + 1], cells[4 * g + 2], cells[4 * g + 3]};
        for (int j = 0; j < frames4; j += 4) {
            Float4 t0 = Load4(&steps[j][4 * g]), t1 = Load4(&steps[j + 1][4 * g]),
                   t2 = Load4(&steps[j + 2][4 * g]), t3 = Load4(&steps[j + 3][4 * g]);
            Transpose(t0, t1, t2, t3);
            const Float4 x = Load4(in + j);
            Store4(v[0] + j, x + t0 * feedback[4 * g]);
            Store4(v[1] + j, x + t1 * feedback[4 * g + 1]);
            Store4(v[2] + j, x + t2 * feedback[4 * g + 2]);
            Store4(v[3] + j, x + t3 * feedback[4 * g + 3]);
        }
        for (int lane = 0; lane < 4; ++lane)
            CopyIn(combs[size_t(4 * g + lane)], v[lane], frames);
    }
    for (int g = 0; g < 4; ++g)
        for (int lane = 0; lane < 4; ++lane)
            combs[size_t(4 * g + lane)].fFilterStore = store[g][lane];
}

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
    // What silent combs add to the dry share: 0 * wet1 + 0 * wet2, signs of zero included.
    const float silentWet = 0.0f * wet1 + 0.0f * wet2;
    const int shortest =
        std::min_element(fComb.begin(), fComb.end(), [](const TComb& a, const TComb& b) {
            return a.fBufferSize < b.fBufferSize;
        })->fBufferSize;
    const bool allSized = shortest > 0;
    const int chunk = allSized ? std::min(kChunk, shortest) : kChunk;
    float in[kChunk], l[kChunk], r[kChunk];
    for (int k0 = 0; k0 < sampleframes; k0 += chunk) {
        const int n = std::min(chunk, sampleframes - k0);
        float* L = Left + k0;
        float* R = Right + k0;
        const bool inReady = combsSilent_;
        if (combsSilent_) {
            // A resting blocker fed zeros gives zeros and stays at rest.
            bool quiet = inputFilter_.Resting() &&
                         std::all_of(L, L + n, [](float x) { return x == 0; }) &&
                         std::all_of(R, R + n, [](float x) { return x == 0; });
            if (!quiet) {
                bool loud = false;
                for (int k = 0; k < n; ++k) {
                    in[k] = float(inputFilter_.Step(double(L[k]) + R[k]) * gain);
                    loud |= !(std::fabs(in[k]) < 0.01f);
                }
                quiet = !loud;
            }
            // Silent combs fed below the flush level read only zeros and stay silent.
            if (quiet) {
                for (int k = 0; k < n; ++k) {
                    L[k] = silentWet + L[k] * dry;
                    R[k] = silentWet + R[k] * dry;
                }
                continue;
            }
        }
        if (wideLanes_ && shortest >= 16) {
            std::fill(in + n, in + ((n + 15) & ~15), 0.0f);
            wideLanes_(fComb, in, inReady ? nullptr : L, inReady ? nullptr : R, inputFilter_, gain,
                       l, r, n);
        } else if (allSized) {
            ProcessCombs(in, inReady ? nullptr : L, inReady ? nullptr : R, gain, l, r, n);
        } else {
            for (int k = 0; k < n && !inReady; ++k)
                in[k] = float(inputFilter_.Step(double(L[k]) + R[k]) * gain);
            for (int k = 0; k < n; ++k) {
                l[k] = r[k] = 0;
                for (int i = 0; i < 8; ++i)
                    l[k] += fComb[size_t(i)].Process(in[k]);
                for (int i = 8; i < 16; ++i)
                    r[k] += fComb[size_t(i)].Process(in[k]);
            }
        }
        combsSilent_ = AllCombsSilent();
        for (int k = 0; k < n; ++k) {
            const float outL = l[k] * wet1 + r[k] * wet2 + L[k] * dry;
            const float outR = r[k] * wet1 + l[k] * wet2 + R[k] * dry;
            L[k] = outL;
            R[k] = outR;
        }
    }
}

} // namespace tv::engine
