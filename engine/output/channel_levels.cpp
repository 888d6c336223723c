#include "engine/output/channel_levels.h"

#include <cmath>

namespace tv::engine {

namespace {

// Largest |x[i]|; NaN samples are passed over. Eight running maxima (a comparison, not a library
// call) let the compiler keep them in one vector register; the maximum is the same in any order.
float Peak(const float* x, uint32_t frames) {
    constexpr size_t kWays = 8;
    float part[kWays] = {};
    size_t i = 0;
    for (; i + kWays <= frames; i += kWays)
        for (size_t w = 0; w < kWays; ++w) {
            const float a = std::fabs(x[i + w]);
            part[w] = a > part[w] ? a : part[w];
        }
    for (; i < frames; ++i) {
        const float a = std::fabs(x[i]);
        part[0] = a > part[0] ? a : part[0];
    }
    float peak = 0;
    for (const float p : part)
        peak = p > peak ? p : peak;
    return peak;
}

} // namespace

void HandleChannelVolumes(const bool* hasNoteData, const float* const* chnlBufL,
                          const float* const* chnlBufR, uint32_t frames, ChannelLevels& levels) {
    for (size_t c = 0; c < levels.size(); ++c) {
        if (!hasNoteData[c]) continue;
        levels[c].left.store(Peak(chnlBufL[c], frames), std::memory_order_relaxed);
        levels[c].right.store(Peak(chnlBufR[c], frames), std::memory_order_relaxed);
    }
}

} // namespace tv::engine
