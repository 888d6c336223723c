#include "engine/output/channel_levels.h"

#include <cmath>

namespace tv::engine {

namespace {

float Peak(const float* x, uint32_t frames) {
    float peak = 0;
    for (uint32_t i = 0; i < frames; ++i)
        peak = std::fmax(peak, std::fabs(x[i]));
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
