#include "engine/effects/comb_lanes_avx512.h"

#include "engine/effects/comb_reverb.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include <algorithm>

#define TV_AVX512 __attribute__((target("avx512f")))

namespace tv::engine {
namespace {

constexpr int kLanes = 16;

// The lanes that TComb::Process keeps: |x| >= 0.01 (16-bit scale) or NaN, on the bits of |x|,
// which order as the values do.
TV_AVX512 inline __mmask16 Kept(__m512 x) {
    const __m512i bits = _mm512_and_si512(_mm512_castps_si512(x), _mm512_set1_epi32(0x7fffffff));
    return _mm512_cmpge_epi32_mask(bits, _mm512_set1_epi32(0x3c23d70a)); // 0.01f
}

TV_AVX512 inline __m512 Flushed(__m512 x) {
    return _mm512_maskz_mov_ps(Kept(x), x);
}

// Shuffles written as vector shuffles: GCC 12's intrinsics for them warn of an uninitialised
// source. Per 128-bit block, the first or last two values of a and b interleaved; the first or
// last two pairs of a and b; and the even or odd 128-bit blocks of a, then of b.
TV_AVX512 inline __m512 LowPairs(__m512 a, __m512 b) {
    return __builtin_shufflevector(a, b, 0, 16, 1, 17, 4, 20, 5, 21, 8, 24, 9, 25, 12, 28, 13, 29);
}
TV_AVX512 inline __m512 HighPairs(__m512 a, __m512 b) {
    return __builtin_shufflevector(a, b, 2, 18, 3, 19, 6, 22, 7, 23, 10, 26, 11, 27, 14, 30, 15,
                                   31);
}
TV_AVX512 inline __m512 LowHalves(__m512 a, __m512 b) {
    return __builtin_shufflevector(a, b, 0, 1, 16, 17, 4, 5, 20, 21, 8, 9, 24, 25, 12, 13, 28, 29);
}
TV_AVX512 inline __m512 HighHalves(__m512 a, __m512 b) {
    return __builtin_shufflevector(a, b, 2, 3, 18, 19, 6, 7, 22, 23, 10, 11, 26, 27, 14, 15, 30,
                                   31);
}
TV_AVX512 inline __m512 EvenBlocks(__m512 a, __m512 b) {
    return __builtin_shufflevector(a, b, 0, 1, 2, 3, 8, 9, 10, 11, 16, 17, 18, 19, 24, 25, 26, 27);
}
TV_AVX512 inline __m512 OddBlocks(__m512 a, __m512 b) {
    return __builtin_shufflevector(a, b, 4, 5, 6, 7, 12, 13, 14, 15, 20, 21, 22, 23, 28, 29, 30,
                                   31);
}

// Rows become columns: 16 combs' values over 16 frames into 16 frames' values per comb, and back.
TV_AVX512 inline void Transpose(__m512 (&r)[kLanes]) {
    __m512 t[kLanes];
#pragma GCC unroll 8
    for (int i = 0; i < kLanes; i += 2) {
        t[i] = LowPairs(r[i], r[i + 1]);
        t[i + 1] = HighPairs(r[i], r[i + 1]);
    }
    // Then r[i] holds, per 128-bit block k, column 4k + i % 4 of the four rows of group i / 4.
#pragma GCC unroll 4
    for (int i = 0; i < kLanes; i += 4)
#pragma GCC unroll 2
        for (int k = 0; k < 2; ++k) {
            r[i + 2 * k] = LowHalves(t[i + k], t[i + k + 2]);
            r[i + 2 * k + 1] = HighHalves(t[i + k], t[i + k + 2]);
        }
#pragma GCC unroll 2
    for (int i = 0; i < kLanes; i += 8)
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            t[i + k] = EvenBlocks(r[i + k], r[i + k + 4]);
            t[i + k + 4] = OddBlocks(r[i + k], r[i + k + 4]);
        }
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) {
        r[k] = EvenBlocks(t[k], t[k + 8]);
        r[k + 8] = OddBlocks(t[k], t[k + 8]);
    }
}

// The first n lanes.
TV_AVX512 inline __mmask16 FirstLanes(int n) {
    return __mmask16(n >= kLanes ? 0xffff : (1u << n) - 1);
}

// A comb's cells from pos on, count of them (the rest 0). Where they wrap at its end, the lanes
// past it come from its start (masked loads touch no cell outside the buffer).
TV_AVX512 inline __m512 ReadCells(const TComb& c, int pos, int count) {
    const float* cells = c.fBuffer.data();
    const int beforeEnd = c.fBufferSize - pos;
    if (count == kLanes && beforeEnd >= kLanes) return _mm512_loadu_ps(cells + pos);
    const __mmask16 head = FirstLanes(std::min(count, beforeEnd));
    const __m512 v = _mm512_maskz_loadu_ps(head, cells + pos);
    if (count <= beforeEnd) return v;
    return _mm512_mask_expand_ps(v, FirstLanes(count) & __mmask16(~head), _mm512_loadu_ps(cells));
}

TV_AVX512 inline void WriteCells(TComb& c, int pos, int count, __m512 v) {
    float* cells = c.fBuffer.data();
    const int beforeEnd = c.fBufferSize - pos;
    if (count == kLanes && beforeEnd >= kLanes) {
        _mm512_storeu_ps(cells + pos, v);
        return;
    }
    const __mmask16 head = FirstLanes(std::min(count, beforeEnd));
    _mm512_mask_storeu_ps(cells + pos, head, v);
    if (count <= beforeEnd) return;
    _mm512_mask_storeu_ps(cells, FirstLanes(count - beforeEnd),
                          _mm512_maskz_compress_ps(FirstLanes(count) & __mmask16(~head), v));
}

// One frame of the 16 damping stores: step is the frame's damped reads, and becomes the new
// (flushed) stores; t is the unflushed store and keep its lanes a flush keeps.
TV_AVX512 inline void StepStores(__m512& step, __m512& t, __mmask16& keep, __m512 dampA) {
    t = _mm512_mask_add_ps(step, keep, step, _mm512_mul_ps(t, dampA));
    keep = Kept(t);
    step = _mm512_maskz_mov_ps(keep, t);
}

// Per 16 frames: each comb's cells read (one register per comb) and summed left and right in
// comb order, damped and turned into one register per frame; the stores stepped frame by frame,
// the blocker's steps beside them; turned back and written as input + store x feedback.
// The step keeps the unflushed store t and adds t x dampA only in the lanes a flush keeps, so
// the multiply runs beside the flush test: a flushed store would add +0, which changes at most
// the sign of a zero that the next flush clears anyway.
TV_AVX512 void ProcessCombLanes(std::array<TComb, 16>& combs, float* in, const float* left,
                                const float* right, DcBlocker& blocker, float gain, float* outL,
                                float* outR, int frames) {
    alignas(64) float dampA[kLanes], dampB[kLanes], feedback[kLanes], store[kLanes];
    int pos[kLanes];
    for (int c = 0; c < kLanes; ++c) {
        const TComb& comb = combs[size_t(c)];
        dampA[c] = comb.fDampA, dampB[c] = comb.fDampB, feedback[c] = comb.fFeedback;
        store[c] = comb.fFilterStore;
        pos[c] = comb.fBufferIndex;
    }
    const __m512 a = _mm512_load_ps(dampA);
    __m512 t = _mm512_load_ps(store);
    __mmask16 keep = Kept(t);
    DcBlocker b = blocker;
    for (int j0 = 0; j0 < frames; j0 += kLanes) {
        const int count = std::min(kLanes, frames - j0);
        __m512 r[kLanes];
#pragma GCC unroll 16
        for (int c = 0; c < kLanes; ++c)
            r[c] = Flushed(ReadCells(combs[size_t(c)], pos[c], count));
        __m512 sumL = r[0], sumR = r[8];
#pragma GCC unroll 8
        for (int c = 1; c < 8; ++c) {
            sumL = _mm512_add_ps(sumL, r[c]);
            sumR = _mm512_add_ps(sumR, r[c + 8]);
        }
        _mm512_storeu_ps(outL + j0, sumL);
        _mm512_storeu_ps(outR + j0, sumR);
#pragma GCC unroll 16
        for (int c = 0; c < kLanes; ++c)
            r[c] = _mm512_mul_ps(r[c], _mm512_set1_ps(dampB[c]));
        Transpose(r);
        if (count == kLanes && left) {
#pragma GCC unroll 16
            for (int f = 0; f < kLanes; ++f) {
                in[j0 + f] = float(b.Step(double(left[j0 + f]) + right[j0 + f]) * gain);
                StepStores(r[f], t, keep, a);
            }
        } else if (count == kLanes) {
#pragma GCC unroll 16
            for (int f = 0; f < kLanes; ++f)
                StepStores(r[f], t, keep, a);
        } else {
            for (int f = 0; f < count; ++f) {
                if (left) in[j0 + f] = float(b.Step(double(left[j0 + f]) + right[j0 + f]) * gain);
                StepStores(r[f], t, keep, a);
            }
        }
        Transpose(r);
        const __m512 x = _mm512_loadu_ps(in + j0);
#pragma GCC unroll 16
        for (int c = 0; c < kLanes; ++c) {
            const __m512 w = _mm512_add_ps(x, _mm512_mul_ps(r[c], _mm512_set1_ps(feedback[c])));
            TComb& comb = combs[size_t(c)];
            WriteCells(comb, pos[c], count, w);
            pos[c] += count;
            if (pos[c] >= comb.fBufferSize) pos[c] -= comb.fBufferSize;
        }
    }
    _mm512_store_ps(store, _mm512_maskz_mov_ps(keep, t));
    for (int c = 0; c < kLanes; ++c) {
        combs[size_t(c)].fFilterStore = store[c];
        combs[size_t(c)].fBufferIndex = pos[c];
    }
    blocker = b;
}

} // namespace

CombLanesFn CombLanesAvx512() {
    static const CombLanesFn chosen =
        __builtin_cpu_supports("avx512f") ? &ProcessCombLanes : nullptr;
    return chosen;
}

} // namespace tv::engine

#else

namespace tv::engine {

CombLanesFn CombLanesAvx512() {
    return nullptr;
}

} // namespace tv::engine

#endif
