// The live engine on the low-latency output (the design's ASIO role): a JACK client whose
// server sets the rate and the block size; each server period renders one block on the
// server's thread, and the engine thread only waits for the stop.
#include "engine/live/render_live.h"

#include "engine/float_mode.h"
#include "engine/run_state.h"
#include "platform/audio_out.h"
#include "platform/log.h"
#include "platform/low_latency_out.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace tv::engine {

// Connects to the server and takes its rate and block size over the settings' "Samples /
// buffer"; a server that cannot be reached is a start failure.
void TRenderLive::OpenLowLatencyOutput() {
    ods("UseASIO");
    const LiveHooks& hooks = LiveEngineHooks();
    asio_ = hooks.MakeLowLatencyOut ? hooks.MakeLowLatencyOut() : MakeJackOut();
    const int result = asio_->Open(settings_.ASIOOutputPort);
    if (result != aoOk || asio_->SampleRate() == 0 || asio_->BlockFrames() == 0) {
        asio_.reset();
        throw std::runtime_error("no low-latency output: " + std::to_string(result));
    }
    settings_.SamplesPerSec = int(asio_->SampleRate());
    settings_.LiveBlockFrames = int(asio_->BlockFrames());
    asioBlock_.assign(size_t(asio_->BlockFrames()) * 2, 0);
    asioDone_ = asio_->BlockFrames(); // the first period renders a block
}

int16_t* TRenderLive::CurrentBlock() {
    return useAsio_ ? asioBlock_.data() : out_->Block(nextBuf_);
}

// The engine thread's part: start the client, wait for the stop, stop the client.
void TRenderLive::PlayLowLatency() {
    if (asio_->Start([this](float* frames, uint32_t count) { RenderPeriod(frames, count); }) !=
        aoOk) {
        ods("Could not start the low-latency output");
        return;
    }
    {
        // A server that stops calling (it went away) must not keep a stop waiting for ever.
        std::unique_lock lock(asioStopMutex_);
        int waitedAfterStop = 0;
        while (!asioStopped_) {
            asioStop_.wait_for(lock, std::chrono::milliseconds(100));
            if (StopRequested() && ++waitedAfterStop > 20) break;
        }
    }
    asio_->Stop();
    ods("Done with ASIO");
}

// One server period: blocks rendered as needed, written as value / 32767 into the two
// channels. After the stop (or a failed block) the period is silent and the engine thread is
// woken.
void TRenderLive::RenderPeriod(float* frames, uint32_t count) {
    FlushDenormalsOnThisThread();
    const uint32_t blockFrames = uint32_t(blockFrames_);
    for (uint32_t i = 0; i < count; ++i) {
        if (asioDone_ >= blockFrames) {
            bool ok = !StopRequested();
            if (ok) try {
                    RenderBlock();
                } catch (const std::exception& e) {
                    ods("PlayNotes_ exception");
                    ods("ProcessEvents exception: %s", e.what());
                    ok = false;
                }
            if (!ok || StopRequested()) {
                std::fill(frames + 2 * i, frames + 2 * count, 0.0f);
                std::lock_guard lock(asioStopMutex_);
                asioStopped_ = true;
                asioStop_.notify_all();
                return;
            }
            asioDone_ = 0;
        }
        const int16_t* f = asioBlock_.data() + size_t(asioDone_) * 2;
        frames[2 * i] = f[0] / 32767.0f;
        frames[2 * i + 1] = f[1] / 32767.0f;
        ++asioDone_;
    }
}

} // namespace tv::engine
