// The render's effect stages: per channel the reverb then the equalizer, on the master the
// master reverb then the master equalizer.
#include "engine/effects/output_effects.h"
#include "engine/effects/reverb_settings.h"
#include "engine/float_mode.h"
#include "engine/render/render.h"

namespace tv::engine {

// Sizes and resets the reverbs and equalizers for the render's rate and block size (on the
// render thread, which runs them).
void TRender::PrepareEffects() {
    FlushDenormalsOnThisThread();
    PrepareOutputEffects(settings_.SamplesPerSec, uint16_t(kBufferSize));
}

// Reverb then equalizer of one channel's block (BufL/BufR of chnl). The reverb model is the
// Synth Rack's, which it may change while the render runs.
void TRender::ChannelEffects(int chnl) {
    ReverbModel().store(LiveValues().ReverbModel.load(std::memory_order_relaxed),
                        std::memory_order_relaxed);
    ProcessOutputEffects(chnl, BufL(chnl), BufR(chnl));
}

// Master reverb then master equalizer on channel 0's block.
void TRender::MasterEffects() {
    ReverbModel().store(LiveValues().ReverbModel.load(std::memory_order_relaxed),
                        std::memory_order_relaxed);
    ProcessOutputEffects(-1, BufL(0), BufR(0));
}

// The end of a render: the equalizers' filters go and the comb reverbs are muted.
void TRender::ResetEffects() {
    ResetOutputEffects();
}

} // namespace tv::engine
