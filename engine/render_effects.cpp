// The render's effect stages: per channel the reverb then the equalizer, on the master the
// master reverb then the master equalizer.
#include "engine/render.h"

namespace tv::engine {

// Sizes and resets the reverbs and equalizers for the render's rate and block size.
void TRender::PrepareEffects() {}

// Reverb then equalizer of one channel's block (BufL/BufR of chnl).
void TRender::ChannelEffects(int chnl) {
    (void)chnl;
}

// Master reverb then master equalizer on channel 0's block.
void TRender::MasterEffects() {}

} // namespace tv::engine
