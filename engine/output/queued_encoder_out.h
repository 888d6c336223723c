// An encoder on its own thread: the render copies each finished block into a bounded queue and
// goes on, while the thread hands the blocks in order to the encoder, so encoding runs beside
// the render with the same bytes as in line. A full queue makes the render wait (no block is
// dropped); an encoder failure shows at the next block or at Done with the encoder's text (the
// encoder has removed its partial file). When the user stops the render while the encoder
// lags, the queue is dropped with the encoder and its partial file instead of waited for.
#pragma once
#include "engine/output/encoder_out.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tv::engine {

class TQueuedEncoderOut final : public TEncoderOut {
public:
    static constexpr size_t kBlocks = 8;

    // blockBytes: the size of the render's block buffer. stopped: whether the user has stopped
    // the render (may be empty).
    TQueuedEncoderOut(size_t blockBytes, std::function<bool()> stopped);
    ~TQueuedEncoderOut() override;

    // The block buffer to prepare the encoder on.
    uint8_t* EncoderBuffer() { return encoderBuffer_.data(); }
    // Starts the encoder's thread; each DoOutput takes its block from source.
    void Start(std::unique_ptr<TEncoderOut> encoder, const uint8_t* source);

    void DoOutput(uint32_t len) override;
    bool Done() override;

private:
    void Run();
    // Waits for the queue to empty (or the encoder to fail); false when the user stopped the
    // render and the encoder has not caught up within the grace time.
    bool Drain();
    // Drops the queued blocks, waits for the block being encoded and lets the encoder go
    // (with its partial file).
    void Drop();
    bool TakeFailure();

    std::unique_ptr<TEncoderOut> encoder_;
    std::vector<uint8_t> encoderBuffer_;
    const uint8_t* source_ = nullptr;
    std::function<bool()> stopped_;
    std::array<std::vector<uint8_t>, kBlocks> blocks_;
    std::array<uint32_t, kBlocks> lengths_{};
    size_t head_ = 0, count_ = 0;
    bool closing_ = false, dropping_ = false, failed_ = false;
    std::string failure_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread thread_;
};

} // namespace tv::engine
