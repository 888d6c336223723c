/*
 * Hands filled blocks to the audio device in ring order and holds the render back to playing
 * speed. After Open, the caller fills the current block and calls QueueBlock, over and over, until
 * Close. Finished blocks are reported on the device's thread, which shares just an atomic counter
 * with the render.
 */
#include "engine/output/wave_out.h"

#include "engine/output/output_host.h"
#include "platform/log.h"
#include "platform/message_sink.h"
#include "platform/ui_host.h"

#include <chrono>
#include <thread>

namespace tv::engine {

TWaveOut::TWaveOut(OutputHost& host, Sleeper sleep) : host_(host), sleep_(std::move(sleep)) {
    if (!sleep_)
        sleep_ = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
}

// Unlike Close, this neither waits, retries nor shows an error.
TWaveOut::~TWaveOut() {
    if (IsOpen()) {
        out_->Reset();
        out_->Close();
    }
}

bool TWaveOut::Open(std::unique_ptr<AudioDevice> device, uint32_t sampleRate, int numWaveBuffers,
                    uint32_t blockFrames, bool playingFromList) {
    out_ = std::make_unique<AudioOut>(std::move(device));
    nextBuf_ = 0;
    doneCount_ = 0; // the device is open: the count of finished blocks starts again
    out_->OnBlockDone([this] { BlockDone(); });
    // The extra block is the one being filled while the others are queued: 4 buffers give blocks 0
    // to 4.
    const int rc = out_->Open(sampleRate, numWaveBuffers + 1, blockFrames);
    if (rc == aoOk) return true;
    const std::string text = AudioOutOpenErrorText(rc);
    if (playingFromList)
        ods("%s", text.c_str());
    else
        host_.ErrorBox(text, mbOK);
    out_.reset();
    return false;
}

void TWaveOut::QueueBlock(const std::function<bool()>& stop) {
    if (!IsOpen()) return;
    out_->Write(nextBuf_);
    if (++nextBuf_ >= out_->NumBlocks()) nextBuf_ = 0;
    // Returning earlier would let the caller overwrite samples the device has yet to play.
    while (out_->IsQueued(nextBuf_) && !stop())
        sleep_(5);
}

void TWaveOut::Pause() {
    if (IsOpen()) out_->Pause();
}

void TWaveOut::Reset() {
    if (IsOpen()) out_->Reset();
}

void TWaveOut::Restart() {
    if (IsOpen()) out_->Restart();
}

void TWaveOut::Close() {
    if (!IsOpen()) return;
    out_->Reset();
    sleep_(100);
    int rc = out_->Close();
    // Only this result earns a second try; whatever the outcome, the device object is dropped
    // below.
    if (rc == aoStillPlaying) {
        out_->Reset();
        sleep_(500);
        rc = out_->Close();
    }
    if (rc != aoOk) host_.ErrorBox(AudioOutCloseErrorText(rc), mbOK);
    out_.reset();
}

void TWaveOut::BlockDone() {
    // Device thread: the first of two finished blocks only counts.
    if (doneCount_.fetch_add(1, std::memory_order_relaxed) == 0) return;
    // Blocks 1 and 3 raise the count to 1; blocks 2 and 4 set it back to 0 and are reported.
    doneCount_.store(0, std::memory_order_relaxed);
    host_.SpeakerBlockPlayed();
}

} // namespace tv::engine
