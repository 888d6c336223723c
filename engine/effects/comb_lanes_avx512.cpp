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

// All ones in the lanes that Kept keeps (|x| >= 0.01 or NaN, on the bits of |x|), with integer
// steps that stay in vector registers instead of going through a mask register. Written with
// vector operators, as GCC 12's intrinsics for the shift warn as above.
using Int16 = int __attribute__((vector_size(64)));

TV_AVX512 inline Int16 KeptLanes(__m512 x) {
    const Int16 bits = Int16(x) & 0x7fffffff;
    return (0x3c23d70a - 1 - bits) >> 31; // 0.01f
}

TV_AVX512 inline __m512 Only(Int16 lanes, __m512 x) {
    return __m512(lanes & Int16(x));
}

// One frame of the 16 damping stores: step is the frame's damped reads, and becomes the new
// (flushed) stores; t is the unflushed store.
TV_AVX512 inline void StepStores(__m512& step, __m512& t, __m512 dampA) {
    t = _mm512_add_ps(step, Only(KeptLanes(t), _mm512_mul_ps(t, dampA)));
    step = Only(KeptLanes(t), t);
}

// Per 16 frames: each comb's cells read (one register per comb) and summed left and right in
// comb order, damped and turned into one register per frame; the stores stepped frame by frame,
// the blocker's steps beside them; turned back and written as input + store x feedback.
// The step adds t x dampA to the damped read only in the lanes a flush of the unflushed store t
// keeps, so the multiply runs beside the flush test: a flushed store adds +0, which changes at
// most the sign of a zero that the next flush clears anyway.
// A window of 16 cells that wraps at a comb's end reads and writes on into its spare cells: they
// hold a copy of the ring's first cells when the call starts (no window has written those yet, as
// a call is no longer than the comb), and what a window wrote there goes to the ring's start at
// the end. So each window is one load and one store, with no test of where the ring wraps.
TV_AVX512 void ProcessCombLanes(std::array<TComb, 16>& combs, float* in, const float* left,
                                const float* right, DcBlocker& blocker, float gain, float* outL,
                                float* outR, int frames) {
    static_assert(TComb::kSpareCells >= kLanes);
    alignas(64) float dampA[kLanes], dampB[kLanes], feedback[kLanes], store[kLanes];
    float* cells[kLanes];
    int pos[kLanes], size[kLanes], spilled[kLanes];
    for (int c = 0; c < kLanes; ++c) {
        TComb& comb = combs[size_t(c)];
        dampA[c] = comb.fDampA, dampB[c] = comb.fDampB, feedback[c] = comb.fFeedback;
        store[c] = comb.fFilterStore;
        pos[c] = comb.fBufferIndex;
        size[c] = comb.fBufferSize;
        cells[c] = comb.fBuffer.data();
        _mm512_storeu_ps(cells[c] + size[c], _mm512_loadu_ps(cells[c]));
        // The cells the window that wraps writes past the end (0 where none wraps inside one).
        const int toEnd = size[c] - pos[c];
        spilled[c] = toEnd < frames && toEnd % kLanes != 0
                         ? std::min((toEnd / kLanes + 1) * kLanes, frames) - toEnd
                         : 0;
    }
    const __m512 a = _mm512_load_ps(dampA);
    __m512 t = _mm512_load_ps(store);
    DcBlocker b = blocker;
    for (int j0 = 0; j0 < frames; j0 += kLanes) {
        const int count = std::min(kLanes, frames - j0);
        const __mmask16 lanes = FirstLanes(count);
        __m512 r[kLanes];
#pragma GCC unroll 16
        for (int c = 0; c < kLanes; ++c)
            r[c] = Flushed(_mm512_maskz_loadu_ps(lanes, cells[c] + pos[c]));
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
                StepStores(r[f], t, a);
            }
        } else if (count == kLanes) {
#pragma GCC unroll 16
            for (int f = 0; f < kLanes; ++f)
                StepStores(r[f], t, a);
        } else {
            for (int f = 0; f < count; ++f) {
                if (left) in[j0 + f] = float(b.Step(double(left[j0 + f]) + right[j0 + f]) * gain);
                StepStores(r[f], t, a);
            }
        }
        Transpose(r);
        const __m512 x = _mm512_loadu_ps(in + j0);
#pragma GCC unroll 16
        for (int c = 0; c < kLanes; ++c) {
            const __m512 w = _mm512_add_ps(x, _mm512_mul_ps(r[c], _mm512_set1_ps(feedback[c])));
            _mm512_mask_storeu_ps(cells[c] + pos[c], lanes, w);
            pos[c] += count;
            pos[c] -= pos[c] >= size[c] ? size[c] : 0;
        }
    }
    _mm512_store_ps(store, Only(KeptLanes(t), t));
    for (int c = 0; c < kLanes; ++c) {
        TComb& comb = combs[size_t(c)];
        _mm512_mask_storeu_ps(cells[c], FirstLanes(spilled[c]),
                              _mm512_loadu_ps(cells[c] + size[c]));
        comb.fFilterStore = store[c];
        comb.fBufferIndex = pos[c];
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
