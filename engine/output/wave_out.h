// The render's speakers: a ring of NumWaveBuffers + 1 blocks of 16-bit stereo frames on the
// audio output. The render fills the current block, queues it and waits in 5 ms steps while
// the next one still plays, which paces it to the sound card. Every second finished block is
// reported to the windows.
#pragma once
#include "platform/audio_out.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace tv::engine {

class OutputHost;

class TWaveOut {
public:
    using Sleeper = std::function<void(int ms)>;

    // sleep: how the render and the close wait (tests pass one that does not wait).
    explicit TWaveOut(OutputHost& host, Sleeper sleep = {});
    ~TWaveOut();
    TWaveOut(const TWaveOut&) = delete;
    TWaveOut& operator=(const TWaveOut&) = delete;

    // Opens the device with numWaveBuffers + 1 blocks. On failure the text ("Audio device
    // already allocated. Cannot play to speakers." or "Could not open wave out device (Error
    // n)") goes to the log when playing from a list, else to an error box; false.
    bool Open(std::unique_ptr<AudioDevice> device, uint32_t sampleRate, int numWaveBuffers,
              uint32_t blockFrames, bool playingFromList);
    bool IsOpen() const { return out_ && out_->IsOpen(); }
    int NumBlocks() const { return out_ ? out_->NumBlocks() : 0; }
    // Frames the device played since the open or the last reset (any thread).
    uint64_t FramesPlayed() const { return out_ ? out_->FramesPlayed() : 0; }

    // The block being filled (blockFrames 16-bit stereo frames, left first).
    int16_t* StereoBuffer() { return out_->Block(nextBuf_); }
    int NextBuf() const { return nextBuf_; }
    // Queues the filled block and moves to the next one, waiting while it is still queued.
    // The wait ends early when stop() answers true (a stopped render does not wait for a
    // device that may never play again).
    void QueueBlock(const std::function<bool()>& stop);

    // Seeks: pause and reset the device, then restart it; a seek to the start fills from
    // block 0 again.
    void Pause();
    void Reset();
    void Restart();
    void RestartFromFirstBlock() { nextBuf_ = 0; }

    // The end of a render: reset, 100 ms, close; a device still playing is reset again and
    // closed after 500 ms. Another failure shows "Could not close wave out device: error
    // code=" with the code.
    void Close();

private:
    void BlockDone();

    OutputHost& host_;
    Sleeper sleep_;
    std::unique_ptr<AudioOut> out_;
    int nextBuf_ = 0;
    std::atomic<int> doneCount_{0};
};

} // namespace tv::engine
