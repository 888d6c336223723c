// The master bus to the output block: master gain, fade-out and metronome click per frame,
// block peaks, and the 16-bit block that the speakers and the outputs take.
#include "engine/render/render.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace tv::engine {

namespace {

// Rounded to nearest and limited to the 16-bit range (limiting first gives the same value and
// keeps huge samples defined); a NaN sample is silence. On x86 the rounding is one instruction
// in the same (nearest, ties to even) mode instead of a library call per sample.
int16_t ToInt16(float x) {
    if (std::isnan(x)) return 0;
    x = std::clamp(x, -32768.0f, 32767.0f);
#if defined(__x86_64__) || defined(__i386__)
    return int16_t(_mm_cvtss_si32(_mm_set_ss(x)));
#else
    return int16_t(std::nearbyint(x));
#endif
}

#if defined(__SSE2__)
// ToInt16 of four samples: a NaN becomes 0, then limited and rounded in the same mode.
__m128i ToInt16x4(__m128 x) {
    x = _mm_and_ps(x, _mm_cmpord_ps(x, x));
    x = _mm_min_ps(_mm_max_ps(x, _mm_set1_ps(-32768.0f)), _mm_set1_ps(32767.0f));
    return _mm_cvtps_epi32(x);
}

float MaxOf(__m128 x) {
    alignas(16) float v[4];
    _mm_store_ps(v, x);
    return std::max(std::max(v[0], v[1]), std::max(v[2], v[3]));
}

// The frame loop of HandleFinalOutput at a fixed gain (no fade step, no click), four frames at a
// time with the same results: the frames, their 16-bit pairs and the peaks (a NaN frame leaves a
// peak as it was).
void ScaleBlock(const float* left, const float* right, float gainL, float gainR, float* finalL,
                float* finalR, int16_t* out, float& peakL, float& peakR) {
    const __m128 gl = _mm_set1_ps(gainL), gr = _mm_set1_ps(gainR);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    __m128 pl = _mm_setzero_ps(), pr = _mm_setzero_ps();
    static_assert(kBufferSize % 4 == 0);
    for (int i = 0; i < kBufferSize; i += 4) {
        const __m128 l = _mm_mul_ps(gl, _mm_loadu_ps(left + i));
        const __m128 r = _mm_mul_ps(gr, _mm_loadu_ps(right + i));
        _mm_storeu_ps(finalL + i, l);
        _mm_storeu_ps(finalR + i, r);
        pl = _mm_max_ps(_mm_and_ps(l, magnitude), pl);
        pr = _mm_max_ps(_mm_and_ps(r, magnitude), pr);
        const __m128i li = ToInt16x4(l), ri = ToInt16x4(r);
        const __m128i l16 = _mm_packs_epi32(li, li), r16 = _mm_packs_epi32(ri, ri);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_unpacklo_epi16(l16, r16));
    }
    peakL = MaxOf(pl);
    peakR = MaxOf(pr);
}
#endif

} // namespace

void TRender::HandleFinalOutput() {
    try {
        float peakL = 0, peakR = 0; // locals: the stores below cannot touch them
        const RenderLiveValues& live = LiveValues();
        // A change of the main volume while playing; a running fade keeps its own curve.
        if (const float master = live.MasterVolume; master != masterVolSeen_) {
            masterVolSeen_ = master;
            if (!MidiFadeOutNow.Use) OutputGain = master;
        }
        float gainL = OutputGain * live.MasterVolL;
        float gainR = OutputGain * live.MasterVolR;
        const float* left = BufL(0);
        const float* right = BufR(0);
        int16_t* out = StereoBuffer.data();
        float* finalL = finalL_.data();
        float* finalR = finalR_.data();
#if defined(__SSE2__)
        // Without a fade step or a click in this block, the gains hold for the whole block.
        if ((!MidiFadeOutNow.Use || OutputGain <= 0) &&
            !(extras_.Click && extras_.Click->Running()))
            ScaleBlock(left, right, gainL, gainR, finalL, finalR, out, peakL, peakR);
        else
#endif
            for (int i = 0; i < kBufferSize; ++i) {
                FadeOutFrame(gainL, gainR);
                float l = gainL * left[i];
                float r = gainR * right[i];
                MetronomeFrame(i, l, r);
                peakL = std::max(peakL, std::fabs(l));
                peakR = std::max(peakR, std::fabs(r));
                finalL[i] = l;
                finalR[i] = r;
                out[2 * i] = ToInt16(l);
                out[2 * i + 1] = ToInt16(r);
            }
        blockPeakL_ = peakL;
        blockPeakR_ = peakR;
        WriteFinalBlock(finalL, finalR);
        if (const auto& onBlock = CurrentObserver().OnBlock) onBlock(out, kBufferSize);
    } catch (const std::exception&) {
        // The block's output is abandoned.
    }
}

} // namespace tv::engine
