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

} // namespace

void TRender::HandleFinalOutput() {
    try {
        float peakL = 0, peakR = 0; // locals: the stores below cannot touch them
        const RenderLiveValues& live = LiveValues();
        float gainL = OutputGain * live.MasterVolL;
        float gainR = OutputGain * live.MasterVolR;
        const float* left = BufL(0);
        const float* right = BufR(0);
        int16_t* out = StereoBuffer.data();
        float* finalL = finalL_.data();
        float* finalR = finalR_.data();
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
