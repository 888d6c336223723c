// An 8 x 8 transposition of floats in AVX registers: eight rows of eight lanes become each
// lane's eight samples. Used by both lane kernels (compiled for AVX2 or AVX-512).
#pragma once
#include <immintrin.h>

namespace tv::engine::lane_kernel {

// rows[r] holds sample r of lanes 0..7 (row stride `stride` floats); each lane l < lanes gets
// its eight samples at out[l] + k0.
[[gnu::always_inline]] inline void StoreColumns8(const float* rows, int stride, float* const* out,
                                                 int k0, int lanes) {
    // Rows read straight into registers (an array of them is copied through the stack first).
    auto row = [&](int i) { return _mm256_load_ps(rows + i * stride); };
    const __m256 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const __m256 r4 = row(4), r5 = row(5), r6 = row(6), r7 = row(7);
    const __m256 t0 = _mm256_unpacklo_ps(r0, r1), t1 = _mm256_unpackhi_ps(r0, r1);
    const __m256 t2 = _mm256_unpacklo_ps(r2, r3), t3 = _mm256_unpackhi_ps(r2, r3);
    const __m256 t4 = _mm256_unpacklo_ps(r4, r5), t5 = _mm256_unpackhi_ps(r4, r5);
    const __m256 t6 = _mm256_unpacklo_ps(r6, r7), t7 = _mm256_unpackhi_ps(r6, r7);
    const __m256 s0 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 s1 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 s2 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 s3 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 s4 = _mm256_shuffle_ps(t4, t6, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 s5 = _mm256_shuffle_ps(t4, t6, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 s6 = _mm256_shuffle_ps(t5, t7, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 s7 = _mm256_shuffle_ps(t5, t7, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 c0 = _mm256_permute2f128_ps(s0, s4, 0x20);
    const __m256 c1 = _mm256_permute2f128_ps(s1, s5, 0x20);
    const __m256 c2 = _mm256_permute2f128_ps(s2, s6, 0x20);
    const __m256 c3 = _mm256_permute2f128_ps(s3, s7, 0x20);
    const __m256 c4 = _mm256_permute2f128_ps(s0, s4, 0x31);
    const __m256 c5 = _mm256_permute2f128_ps(s1, s5, 0x31);
    const __m256 c6 = _mm256_permute2f128_ps(s2, s6, 0x31);
    const __m256 c7 = _mm256_permute2f128_ps(s3, s7, 0x31);
    // The lanes in use from the last down, the columns in registers (an array of them would be
    // copied through the stack).
    auto store = [&](int l, __m256 c) { _mm256_storeu_ps(out[l] + k0, c); };
    switch (lanes < 8 ? lanes : 8) {
    case 8:
        store(7, c7);
        [[fallthrough]];
    case 7:
        store(6, c6);
        [[fallthrough]];
    case 6:
        store(5, c5);
        [[fallthrough]];
    case 5:
        store(4, c4);
        [[fallthrough]];
    case 4:
        store(3, c3);
        [[fallthrough]];
    case 3:
        store(2, c2);
        [[fallthrough]];
    case 2:
        store(1, c1);
        [[fallthrough]];
    case 1:
        store(0, c0);
        [[fallthrough]];
    default:
        break;
    }
}

} // namespace tv::engine::lane_kernel
