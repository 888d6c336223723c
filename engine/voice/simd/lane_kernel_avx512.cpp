// The voice lanes on AVX-512 (16 lanes). Compiled with -mavx512f -ffp-contract=off; chosen at run
// time only on CPUs with AVX-512F.
#if defined(__GNUC__) && !defined(__clang__)
// GCC 12 warns about the undefined vectors inside its own AVX-512 intrinsics (a known false
// alarm of its headers).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "engine/voice/simd/lane_kernel.h"
#include "engine/voice/simd/lane_ops_avx512.h"

namespace tv::engine {

namespace {

void Mix(const float* x, float gainL, float gainR, float* outL, float* outR, int count) {
    const __m512 gl = _mm512_set1_ps(gainL), gr = _mm512_set1_ps(gainR);
    int k = 0;
    for (; k + 16 <= count; k += 16) {
        const __m512 v = _mm512_loadu_ps(x + k);
        _mm512_storeu_ps(outL + k, _mm512_add_ps(_mm512_loadu_ps(outL + k), _mm512_mul_ps(v, gl)));
        _mm512_storeu_ps(outR + k, _mm512_add_ps(_mm512_loadu_ps(outR + k), _mm512_mul_ps(v, gr)));
    }
    if (k < count) {
        const __mmask16 m = __mmask16((1u << (count - k)) - 1);
        const __m512 v = _mm512_maskz_loadu_ps(m, x + k);
        _mm512_mask_storeu_ps(
            outL + k, m, _mm512_add_ps(_mm512_maskz_loadu_ps(m, outL + k), _mm512_mul_ps(v, gl)));
        _mm512_mask_storeu_ps(
            outR + k, m, _mm512_add_ps(_mm512_maskz_loadu_ps(m, outR + k), _mm512_mul_ps(v, gr)));
    }
}

} // namespace

const LaneKernels* LaneKernelsAvx512() {
    static const LaneKernels kernels{"avx512", lanes_avx512::Avx512::W,
                                     &lane_kernel::RenderLanes<lanes_avx512::Avx512>, &Mix};
    return &kernels;
}

} // namespace tv::engine
