// Lane operations of the AVX-512 voice kernel: 16 lanes of float or int32, masks as mask
// registers. Only lane_kernel_avx512.cpp includes this (it is compiled for AVX-512).
#pragma once
#include "engine/voice/lane_batch.h"
#include "engine/voice/simd/lane_transpose.h"

#include <immintrin.h>

#include <cstdint>

namespace tv::engine::lanes_avx512 {

struct F {
    __m512 v;
};
struct I {
    __m512i v;
};
struct M {
    __mmask16 v;
};

inline F operator+(F a, F b) {
    return {_mm512_add_ps(a.v, b.v)};
}
inline F operator-(F a, F b) {
    return {_mm512_sub_ps(a.v, b.v)};
}
inline F operator*(F a, F b) {
    return {_mm512_mul_ps(a.v, b.v)};
}
inline I operator+(I a, I b) {
    return {_mm512_add_epi32(a.v, b.v)};
}
inline I operator-(I a, I b) {
    return {_mm512_sub_epi32(a.v, b.v)};
}
inline I operator*(I a, I b) {
    return {_mm512_mullo_epi32(a.v, b.v)};
}
inline I operator&(I a, I b) {
    return {_mm512_and_si512(a.v, b.v)};
}
inline I operator|(I a, I b) {
    return {_mm512_or_si512(a.v, b.v)};
}
inline M operator&(M a, M b) {
    return {__mmask16(a.v & b.v)};
}
inline M operator|(M a, M b) {
    return {__mmask16(a.v | b.v)};
}
// a and not b.
inline M AndNot(M a, M b) {
    return {__mmask16(a.v & ~b.v)};
}
inline bool Any(M m) {
    return m.v != 0;
}

inline M Lt(F a, F b) {
    return {_mm512_cmp_ps_mask(a.v, b.v, _CMP_LT_OQ)};
}
inline M Le(F a, F b) {
    return {_mm512_cmp_ps_mask(a.v, b.v, _CMP_LE_OQ)};
}
inline M Gt(F a, F b) {
    return {_mm512_cmp_ps_mask(a.v, b.v, _CMP_GT_OQ)};
}
inline M Ge(F a, F b) {
    return {_mm512_cmp_ps_mask(a.v, b.v, _CMP_GE_OQ)};
}
inline M Ne(F a, F b) {
    return {_mm512_cmp_ps_mask(a.v, b.v, _CMP_NEQ_UQ)};
}
inline M Eq(I a, I b) {
    return {_mm512_cmpeq_epi32_mask(a.v, b.v)};
}
inline M Gt(I a, I b) {
    return {_mm512_cmpgt_epi32_mask(a.v, b.v)};
}
inline M Lt(I a, I b) {
    return {_mm512_cmplt_epi32_mask(a.v, b.v)};
}
inline M Ge(I a, I b) {
    return {_mm512_cmpge_epi32_mask(a.v, b.v)};
}
inline M Le(I a, I b) {
    return {_mm512_cmple_epi32_mask(a.v, b.v)};
}
inline M Ne(I a, I b) {
    return {_mm512_cmpneq_epi32_mask(a.v, b.v)};
}

// m ? a : b per lane.
inline F Select(M m, F a, F b) {
    return {_mm512_mask_blend_ps(m.v, b.v, a.v)};
}
inline I Select(M m, I a, I b) {
    return {_mm512_mask_blend_epi32(m.v, b.v, a.v)};
}
inline I Max(I a, I b) {
    return {_mm512_max_epi32(a.v, b.v)};
}
inline I Min(I a, I b) {
    return {_mm512_min_epi32(a.v, b.v)};
}
// std::max(a, 0.0f): (a < 0) ? 0 : a, also for -0 and NaN.
inline F MaxZero(F a) {
    return {_mm512_max_ps(_mm512_setzero_ps(), a.v)};
}
inline F ToFloat(I a) {
    return {_mm512_cvtepi32_ps(a.v)};
}
// Rounded to nearest (even), as the scalar conversions in the default rounding mode.
inline I RoundToInt(F a) {
    return {_mm512_cvtps_epi32(a.v)};
}
template <int N> I Sra(I a) {
    return {_mm512_srai_epi32(a.v, N)};
}
template <int N> I Srl(I a) {
    return {_mm512_srli_epi32(a.v, N)};
}
template <int N> I Sll(I a) {
    return {_mm512_slli_epi32(a.v, N)};
}
// Lanes as a mask from the flag bits.
inline M HasFlag(I flags, uint32_t bit) {
    const __m512i b = _mm512_set1_epi32(int(bit));
    return {_mm512_cmpeq_epi32_mask(_mm512_and_si512(flags.v, b), b)};
}

// Up to this many lanes of a gather are read one by one instead (measured faster on 16 lanes).
constexpr int kSparseGather = 6;

// base[idx] for the mask's lanes, src elsewhere.
inline F Gather(const float* base, I idx, M m, F src) {
    if (__builtin_popcount(m.v) <= kSparseGather) {
        // Sparse reads (an envelope step, a cut-off change in a few lanes): plain loads cost
        // less than a 16-lane gather.
        alignas(64) int32_t at[16];
        _mm512_store_si512(at, idx.v);
        __m512 out = src.v;
        for (unsigned b = m.v; b; b &= b - 1) // each read broadcast into its own lane
            out = _mm512_mask_broadcastss_ps(out, __mmask16(b & -b),
                                             _mm_load_ss(base + at[__builtin_ctz(b)]));
        return {out};
    }
    return {_mm512_mask_i32gather_ps(src.v, m.v, idx.v, base, 4)};
}

struct Avx512 {
    using F = lanes_avx512::F;
    using I = lanes_avx512::I;
    using M = lanes_avx512::M;
    static constexpr int W = 16;

    static F Set(float x) { return {_mm512_set1_ps(x)}; }
    static I Set(int32_t x) { return {_mm512_set1_epi32(x)}; }
    static F Load(const float* p) { return {_mm512_load_ps(p)}; }
    static I Load(const int32_t* p) { return {_mm512_load_si512(p)}; }
    static I Load(const uint32_t* p) { return {_mm512_load_si512(p)}; }
    static void Store(float* p, F a) { _mm512_store_ps(p, a.v); }
    static void Store(int32_t* p, I a) { _mm512_store_si512(p, a.v); }
    static M None() { return {0}; }
    // The first n lanes.
    static M FirstLanes(int n) { return {__mmask16(n >= 16 ? 0xFFFF : (1u << n) - 1)}; }
    // Bit l set when lane l is in the mask.
    static unsigned Bits(M m) { return m.v; }

    // The two 16-bit samples at data[idx] and data[idx + 1] of each lane's sample data (lanes of
    // the mask; both inside the data): low is data[idx], high data[idx + 1], sign-extended.
    static void Pair(const int16_t* const* data, I idx, M m, I& low, I& high) {
        auto half = [&](int h, __m256i idx8) {
            const __m512i addr =
                _mm512_add_epi64(_mm512_loadu_si512(data + 8 * h),
                                 _mm512_slli_epi64(_mm512_cvtepi32_epi64(idx8), 1));
            return _mm512_mask_i64gather_epi32(_mm256_setzero_si256(), __mmask8(m.v >> (8 * h)),
                                               addr, nullptr, 1);
        };
        const __m256i lo = half(0, _mm512_castsi512_si256(idx.v));
        const __m256i hi = half(1, _mm512_extracti64x4_epi64(idx.v, 1));
        const __m512i both = _mm512_inserti64x4(_mm512_castsi256_si512(lo), hi, 1);
        low = {_mm512_srai_epi32(_mm512_slli_epi32(both, 16), 16)};
        high = {_mm512_srai_epi32(both, 16)};
    }

    // data[idx], data[idx + 1] and data[idx + 2] of each lane in one read of four samples (lanes
    // of the mask; data[idx .. idx + 3] inside the data), sign-extended.
    static void Quad(const int16_t* const* data, I idx, M m, I& x0, I& x1, I& x2) {
        auto half = [&](int h, __m256i idx8) {
            const __m512i addr =
                _mm512_add_epi64(_mm512_loadu_si512(data + 8 * h),
                                 _mm512_slli_epi64(_mm512_cvtepi32_epi64(idx8), 1));
            return _mm512_mask_i64gather_epi64(_mm512_setzero_si512(), __mmask8(m.v >> (8 * h)),
                                               addr, nullptr, 1);
        };
        SplitQuads(half(0, _mm512_castsi512_si256(idx.v)),
                   half(1, _mm512_extracti64x4_epi64(idx.v, 1)), x0, x1, x2);
    }

    // The same read at 32-bit offsets from one base: base[at], base[at + 1] and base[at + 2] of
    // each lane (lanes of the mask; base[at .. at + 3] inside the lane's data).
    static void QuadAt(const int16_t* base, I at, M m, I& x0, I& x1, I& x2) {
        auto half = [&](int h, __m256i at8) {
            return _mm512_mask_i32gather_epi64(_mm512_setzero_si512(), __mmask8(m.v >> (8 * h)),
                                               at8, base, 2);
        };
        SplitQuads(half(0, _mm512_castsi512_si256(at.v)),
                   half(1, _mm512_extracti64x4_epi64(at.v, 1)), x0, x1, x2);
    }

    // The first three of the four samples of lanes 0..7 (g0) and 8..15 (g1), sign-extended.
    static void SplitQuads(__m512i g0, __m512i g1, I& x0, I& x1, I& x2) {
        const __m512i even =
            _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
        const __m512i odd = _mm512_add_epi32(even, _mm512_set1_epi32(1));
        const __m512i first = _mm512_permutex2var_epi32(g0, even, g1);
        const __m512i second = _mm512_permutex2var_epi32(g0, odd, g1);
        x0 = {_mm512_srai_epi32(_mm512_slli_epi32(first, 16), 16)};
        x1 = {_mm512_srai_epi32(first, 16)};
        x2 = {_mm512_srai_epi32(_mm512_slli_epi32(second, 16), 16)};
    }

    // Rows of kRows x W floats to each lane's output at k0: lanes 0..7, then 8..15.
    [[gnu::always_inline]] static void StoreColumns(const float* rows, float* const* out, int k0,
                                                    int lanes) {
        lane_kernel::StoreColumns8(rows, W, out, k0, lanes);
        if (lanes > 8) lane_kernel::StoreColumns8(rows + 8, W, out + 8, k0, lanes - 8);
    }
};

} // namespace tv::engine::lanes_avx512
