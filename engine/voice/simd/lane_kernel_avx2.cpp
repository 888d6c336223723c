// The voice lanes on AVX2 (8 lanes). Compiled with -mavx2 -ffp-contract=off; chosen at run time
// only on CPUs with AVX2.
#include "engine/voice/simd/lane_kernel.h"
#include "engine/voice/simd/lane_ops_avx2.h"

namespace tv::engine {

namespace {

void Mix(const float* x, float gainL, float gainR, float* outL, float* outR, int count) {
    const __m256 gl = _mm256_set1_ps(gainL), gr = _mm256_set1_ps(gainR);
    int k = 0;
#pragma GCC unroll 2
    for (; k + 8 <= count; k += 8) {
        const __m256 v = _mm256_loadu_ps(x + k);
        _mm256_storeu_ps(outL + k, _mm256_add_ps(_mm256_loadu_ps(outL + k), _mm256_mul_ps(v, gl)));
        _mm256_storeu_ps(outR + k, _mm256_add_ps(_mm256_loadu_ps(outR + k), _mm256_mul_ps(v, gr)));
    }
    if (k < count) { // the last samples under a mask, without a loop
        const __m256i m = _mm256_cmpgt_epi32(_mm256_set1_epi32(count - k),
                                             _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        const __m256 v = _mm256_maskload_ps(x + k, m);
        _mm256_maskstore_ps(outL + k, m,
                            _mm256_add_ps(_mm256_maskload_ps(outL + k, m), _mm256_mul_ps(v, gl)));
        _mm256_maskstore_ps(outR + k, m,
                            _mm256_add_ps(_mm256_maskload_ps(outR + k, m), _mm256_mul_ps(v, gr)));
    }
}

} // namespace

const LaneKernels* LaneKernelsAvx2() {
    static const LaneKernels kernels{"avx2", lanes_avx2::Avx2::W,
                                     &lane_kernel::RenderLanes<lanes_avx2::Avx2>, &Mix};
    return &kernels;
}

} // namespace tv::engine
