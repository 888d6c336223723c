/*
 * Turns two separate float channels into interleaved file frames, applying a gain to each channel
 * first. The integer formats clamp before they round, so a sample that is too loud stops at the
 * limit and does not wrap. The block functions write through a bare pointer, so the caller
 * provides room for the size that BlockBytes gives.
 */
#include "engine/output/sample_convert.h"

#include "engine/output/wav_writer.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tv::engine {

int16_t ToPcm16(float x) {
    // Ties follow the current rounding mode; in the default one 2.5 becomes 2 and 3.5 becomes 4.
    // Input of 40000 stops at 32767.
    double v = std::nearbyint(std::clamp<double>(x, -32768.0, 32767.0));
    return int16_t(v);
}

int32_t ToPcm24(float x) {
    // A 16-bit step is 256 steps here: 100.5 becomes 25728, and 32767 lands exactly on kMax24.
    double v = std::nearbyint(std::clamp<double>(double(x) * 256.0, -8388608.0, double(kMax24)));
    return int32_t(v);
}

int32_t FloatTo24(float x) {
    // Goes back to the 16-bit scale first: 0.5 becomes 16383.5 and then 4194176.
    return ToPcm24(x * 32767.0f);
}

void ConvertBlock16(const float* l, const float* r, uint32_t frames, float gl, float gr,
                    int16_t* out) {
    uint32_t i = 0;
#if defined(__x86_64__)
    // Four frames at a time with ToPcm16's clamp and rounding (to nearest, in the current mode):
    // NaN passes the clamp as there, its integer (INT32_MIN) keeps its low 16 bits (0) as there.
    const __m128 low = _mm_set1_ps(-32768.0f), high = _mm_set1_ps(32767.0f);
    const __m128 gainL = _mm_set1_ps(gl), gainR = _mm_set1_ps(gr);
    auto toInt = [&](__m128 x) {
        // The operand order matters: min and max return their second operand when one is NaN, so x
        // has to stand second.
        const __m128i v = _mm_cvtps_epi32(_mm_min_ps(high, _mm_max_ps(low, x)));
        // Sign-extends the low 16 bits, so that the saturating pack below sees 0 for a NaN and not
        // INT32_MIN, which it would turn into -32768.
        return _mm_srai_epi32(_mm_slli_epi32(v, 16), 16);
    };
    for (; i + 4 <= frames; i += 4) {
        const __m128 a = _mm_mul_ps(_mm_loadu_ps(l + i), gainL);
        const __m128 b = _mm_mul_ps(_mm_loadu_ps(r + i), gainR);
        // The low halves give l0 r0 l1 r1 and the high halves l2 r2 l3 r3, so the pack leaves four
        // frames in file order.
        const __m128i frames16 =
            _mm_packs_epi32(toInt(_mm_unpacklo_ps(a, b)), toInt(_mm_unpackhi_ps(a, b)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), frames16);
    }
#endif
    // Takes the frames left over, or the whole block on other processors: of 10 frames the vector
    // loop does 8 and this one 2.
    for (; i < frames; ++i) {
        out[2 * i] = ToPcm16(l[i] * gl);
        out[2 * i + 1] = ToPcm16(r[i] * gr);
    }
}

void ConvertBlock24(const float* l, const float* r, uint32_t frames, float gl, float gr,
                    uint8_t* out) {
    // Lowest byte first: 0x012345 is stored as 45 23 01, and -2 as FE FF FF.
    auto put = [](uint8_t* p, int32_t v) {
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v >> 16);
    };
    for (uint32_t i = 0; i < frames; ++i) {
        put(out + 6 * i, ToPcm24(l[i] * gl));
        put(out + 6 * i + 3, ToPcm24(r[i] * gr));
    }
}

void ConvertBlockFloat(const float* l, const float* r, uint32_t frames, float gl, float gr,
                       bool raw, float* out) {
    // Float output is not clamped, so a peak above 32767 stays above 1.0.
    const float scale = raw ? 1.0f : 1.0f / 32767.0f;
    for (uint32_t i = 0; i < frames; ++i) {
        out[2 * i] = l[i] * gl * scale;
        out[2 * i + 1] = r[i] * gr * scale;
    }
}

uint32_t BlockBytes(int bitDepth, uint32_t frames) {
    // A depth other than the two named counts as 16-bit. 512 frames at 24 bits take 3072 bytes.
    return frames * (bitDepth == wdFloat ? 8 : bitDepth == wdPcm24 ? 6 : 4);
}

} // namespace tv::engine
