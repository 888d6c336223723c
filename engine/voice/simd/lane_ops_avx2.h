// Lane operations of the AVX2 voice kernel: 8 lanes of float or int32, masks as all-ones lanes.
// Only lane_kernel_avx2.cpp includes this (it is compiled for AVX2).
#pragma once
#include "engine/voice/lane_batch.h"
#include "engine/voice/simd/lane_transpose.h"

#include <immintrin.h>

#include <cstdint>

namespace tv::engine::lanes_avx2 {

struct F {
    __m256 v;
};
struct I {
    __m256i v;
};
struct M {
    __m256i v;
};

inline F operator+(F a, F b) {
    return {_mm256_add_ps(a.v, b.v)};
}
inline F operator-(F a, F b) {
    return {_mm256_sub_ps(a.v, b.v)};
}
inline F operator*(F a, F b) {
    return {_mm256_mul_ps(a.v, b.v)};
}
inline I operator+(I a, I b) {
    return {_mm256_add_epi32(a.v, b.v)};
}
inline I operator-(I a, I b) {
    return {_mm256_sub_epi32(a.v, b.v)};
}
inline I operator*(I a, I b) {
    return {_mm256_mullo_epi32(a.v, b.v)};
}
inline I operator&(I a, I b) {
    return {_mm256_and_si256(a.v, b.v)};
}
inline I operator|(I a, I b) {
    return {_mm256_or_si256(a.v, b.v)};
}
inline M operator&(M a, M b) {
    return {_mm256_and_si256(a.v, b.v)};
}
inline M operator|(M a, M b) {
    return {_mm256_or_si256(a.v, b.v)};
}
// a and not b.
inline M AndNot(M a, M b) {
    return {_mm256_andnot_si256(b.v, a.v)};
}
inline bool Any(M m) {
    return !_mm256_testz_si256(m.v, m.v);
}

inline M Lt(F a, F b) {
    return {_mm256_castps_si256(_mm256_cmp_ps(a.v, b.v, _CMP_LT_OQ))};
}
inline M Le(F a, F b) {
    return {_mm256_castps_si256(_mm256_cmp_ps(a.v, b.v, _CMP_LE_OQ))};
}
inline M Gt(F a, F b) {
    return {_mm256_castps_si256(_mm256_cmp_ps(a.v, b.v, _CMP_GT_OQ))};
}
inline M Ge(F a, F b) {
    return {_mm256_castps_si256(_mm256_cmp_ps(a.v, b.v, _CMP_GE_OQ))};
}
inline M Ne(F a, F b) {
    return {_mm256_castps_si256(_mm256_cmp_ps(a.v, b.v, _CMP_NEQ_UQ))};
}
inline M Eq(I a, I b) {
    return {_mm256_cmpeq_epi32(a.v, b.v)};
}
inline M Gt(I a, I b) {
    return {_mm256_cmpgt_epi32(a.v, b.v)};
}
inline M Lt(I a, I b) {
    return {_mm256_cmpgt_epi32(b.v, a.v)};
}
inline M Ge(I a, I b) {
    return AndNot({_mm256_set1_epi32(-1)}, Lt(a, b));
}
inline M Le(I a, I b) {
    return AndNot({_mm256_set1_epi32(-1)}, Gt(a, b));
}
inline M Ne(I a, I b) {
    return AndNot({_mm256_set1_epi32(-1)}, Eq(a, b));
}

// m ? a : b per lane.
inline F Select(M m, F a, F b) {
    return {_mm256_blendv_ps(b.v, a.v, _mm256_castsi256_ps(m.v))};
}
inline I Select(M m, I a, I b) {
    return {_mm256_blendv_epi8(b.v, a.v, m.v)};
}
inline I Max(I a, I b) {
    return {_mm256_max_epi32(a.v, b.v)};
}
inline I Min(I a, I b) {
    return {_mm256_min_epi32(a.v, b.v)};
}
// std::max(a, 0.0f): (a < 0) ? 0 : a, also for -0 and NaN.
inline F MaxZero(F a) {
    return {_mm256_max_ps(_mm256_setzero_ps(), a.v)};
}
inline F ToFloat(I a) {
    return {_mm256_cvtepi32_ps(a.v)};
}
// Rounded to nearest (even), as the scalar conversions in the default rounding mode.
inline I RoundToInt(F a) {
    return {_mm256_cvtps_epi32(a.v)};
}
template <int N> I Sra(I a) {
    return {_mm256_srai_epi32(a.v, N)};
}
template <int N> I Srl(I a) {
    return {_mm256_srli_epi32(a.v, N)};
}
template <int N> I Sll(I a) {
    return {_mm256_slli_epi32(a.v, N)};
}
// Lanes as a mask from the flag bits.
inline M HasFlag(I flags, uint32_t bit) {
    const __m256i b = _mm256_set1_epi32(int(bit));
    return {_mm256_cmpeq_epi32(_mm256_and_si256(flags.v, b), b)};
}

// base[idx] for the mask's lanes, src elsewhere.
inline F Gather(const float* base, I idx, M m, F src) {
    return {_mm256_mask_i32gather_ps(src.v, base, idx.v, _mm256_castsi256_ps(m.v), 4)};
}

struct Avx2 {
    using F = lanes_avx2::F;
    using I = lanes_avx2::I;
    using M = lanes_avx2::M;
    static constexpr int W = 8;

    static F Set(float x) { return {_mm256_set1_ps(x)}; }
    static I Set(int32_t x) { return {_mm256_set1_epi32(x)}; }
    static F Load(const float* p) { return {_mm256_load_ps(p)}; }
    static I Load(const int32_t* p) {
        return {_mm256_load_si256(reinterpret_cast<const __m256i*>(p))};
    }
    static I Load(const uint32_t* p) {
        return {_mm256_load_si256(reinterpret_cast<const __m256i*>(p))};
    }
    static void Store(float* p, F a) { _mm256_store_ps(p, a.v); }
    static void Store(int32_t* p, I a) { _mm256_store_si256(reinterpret_cast<__m256i*>(p), a.v); }
    static M None() { return {_mm256_setzero_si256()}; }
    // The first n lanes.
    static M FirstLanes(int n) {
        return {
            _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7))};
    }
    // Bit l set when lane l is in the mask.
    static unsigned Bits(M m) { return unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(m.v))); }

    // The two 16-bit samples at data[idx] and data[idx + 1] of each lane's sample data (lanes of
    // the mask; both inside the data): low is data[idx], high data[idx + 1], sign-extended.
    static void Pair(const int16_t* const* data, I idx, M m, I& low, I& high) {
        auto half = [&](int h, __m128i idx4, __m128i mask) {
            const __m256i addr =
                _mm256_add_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + 4 * h)),
                                 _mm256_slli_epi64(_mm256_cvtepi32_epi64(idx4), 1));
            return _mm256_mask_i64gather_epi32(_mm_setzero_si128(), nullptr, addr, mask, 1);
        };
        const __m128i lo = half(0, _mm256_castsi256_si128(idx.v), _mm256_castsi256_si128(m.v));
        const __m128i hi =
            half(1, _mm256_extracti128_si256(idx.v, 1), _mm256_extracti128_si256(m.v, 1));
        const __m256i both = _mm256_set_m128i(hi, lo);
        low = {_mm256_srai_epi32(_mm256_slli_epi32(both, 16), 16)};
        high = {_mm256_srai_epi32(both, 16)};
    }

    // data[idx], data[idx + 1] and data[idx + 2] of each lane in one read of four samples (lanes
    // of the mask; data[idx .. idx + 3] inside the data), sign-extended.
    static void Quad(const int16_t* const* data, I idx, M m, I& x0, I& x1, I& x2) {
        auto half = [&](int h, __m128i idx4, __m128i mask4) {
            const __m256i addr =
                _mm256_add_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + 4 * h)),
                                 _mm256_slli_epi64(_mm256_cvtepi32_epi64(idx4), 1));
            return _mm256_mask_i64gather_epi64(_mm256_setzero_si256(), nullptr, addr,
                                               _mm256_cvtepi32_epi64(mask4), 1);
        };
        SplitQuads(half(0, _mm256_castsi256_si128(idx.v), _mm256_castsi256_si128(m.v)),
                   half(1, _mm256_extracti128_si256(idx.v, 1), _mm256_extracti128_si256(m.v, 1)),
                   x0, x1, x2);
    }

    // The same read at 32-bit offsets from one base: base[at], base[at + 1] and base[at + 2] of
    // each lane (lanes of the mask; base[at .. at + 3] inside the lane's data).
    static void QuadAt(const int16_t* base, I at, M m, I& x0, I& x1, I& x2) {
        auto half = [&](__m128i at4, __m128i mask4) {
            return _mm256_mask_i32gather_epi64(_mm256_setzero_si256(),
                                               reinterpret_cast<const long long*>(base), at4,
                                               _mm256_cvtepi32_epi64(mask4), 2);
        };
        SplitQuads(half(_mm256_castsi256_si128(at.v), _mm256_castsi256_si128(m.v)),
                   half(_mm256_extracti128_si256(at.v, 1), _mm256_extracti128_si256(m.v, 1)), x0,
                   x1, x2);
    }

    // The first three of the four samples of lanes 0..3 (g0) and 4..7 (g1), sign-extended.
    static void SplitQuads(__m256i g0, __m256i g1, I& x0, I& x1, I& x2) {
        const __m256 f0 = _mm256_castsi256_ps(g0), f1 = _mm256_castsi256_ps(g1);
        // Lanes 0, 1, 4, 5 | 2, 3, 6, 7 after the shuffles, put in order by the permutes.
        const __m256i first = _mm256_permute4x64_epi64(
            _mm256_castps_si256(_mm256_shuffle_ps(f0, f1, _MM_SHUFFLE(2, 0, 2, 0))),
            _MM_SHUFFLE(3, 1, 2, 0));
        const __m256i second = _mm256_permute4x64_epi64(
            _mm256_castps_si256(_mm256_shuffle_ps(f0, f1, _MM_SHUFFLE(3, 1, 3, 1))),
            _MM_SHUFFLE(3, 1, 2, 0));
        x0 = {_mm256_srai_epi32(_mm256_slli_epi32(first, 16), 16)};
        x1 = {_mm256_srai_epi32(first, 16)};
        x2 = {_mm256_srai_epi32(_mm256_slli_epi32(second, 16), 16)};
    }

    // Rows of kRows x W floats to each lane's output at k0.
    [[gnu::always_inline]] static void StoreColumns(const float* rows, float* const* out, int k0,
                                                    int lanes) {
        lane_kernel::StoreColumns8(rows, W, out, k0, lanes);
    }
};

} // namespace tv::engine::lanes_avx2
