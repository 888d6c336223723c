// Audio output as the render uses its wave-out device: a ring of blocks of 16-bit stereo
// frames that the render fills and queues in turn, played in queue order by a device that
// pulls frames from its own thread. Each block carries a queued flag that the device clears
// when the block has been played; the render waits on that flag to keep pace.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tv {

// Result codes of the output, numbered as the design's wave-out calls report them.
enum AudioOutResult : int {
    aoOk = 0,
    aoError = 1,
    aoBadDevice = 2,
    aoAllocated = 4,
    aoNotOpen = 5,
    aoStillPlaying = 33,
};

// The frame source a device pulls from; called on the device's thread.
class AudioPull {
public:
    virtual ~AudioPull() = default;
    // Fills frames × 2 samples (left first); silence where nothing is queued.
    virtual void Pull(int16_t* out, uint32_t frames) = 0;
    // Frames queued and ready to play now (0 while paused).
    virtual uint64_t QueuedFrames() const = 0;
};

// One output device: it pulls from the ring once started and never after Stop returns.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Opens the device for 16-bit stereo frames; 0 or an AudioOutResult code.
    virtual int Open(uint32_t sampleRate, uint32_t blockFrames, AudioPull& pull) = 0;
    virtual int Start() = 0;
    // After Stop returns the device calls Pull no more until the next Start.
    virtual void Stop() = 0;
    virtual void Close() = 0;
    // A block was queued (devices that play at once take it here).
    virtual void Queued() {}
};

class AudioOut final : private AudioPull {
public:
    explicit AudioOut(std::unique_ptr<AudioDevice> device);
    ~AudioOut() override;
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    // Opens the device with numBlocks blocks of blockFrames frames, all zeroed and free.
    int Open(uint32_t sampleRate, int numBlocks, uint32_t blockFrames);
    bool IsOpen() const { return open_; }
    int NumBlocks() const { return static_cast<int>(queued_.size()); }
    uint32_t BlockFrames() const { return blockFrames_; }

    // The samples of a block (blockFrames × 2); written only while the block is not queued.
    int16_t* Block(int slot) { return blocks_.data() + size_t(slot) * blockFrames_ * 2; }
    // Queues a block for playing; aoStillPlaying when it is still queued.
    int Write(int slot);
    // Copies one block of frames into the slot and queues it.
    int Write(int slot, const int16_t* frames);
    bool IsQueued(int slot) const { return queued_[size_t(slot)].load(std::memory_order_acquire); }

    // Playing halts at the current frame and resumes there with Restart.
    int Pause();
    int Restart();
    bool Paused() const { return paused_.load(std::memory_order_relaxed); }
    // Drops every queued block (their flags clear) and sets the position back to 0.
    int Reset();
    // Frames played since the open or the last reset.
    uint64_t FramesPlayed() const { return played_.load(std::memory_order_acquire); }

    // Closes the device; aoStillPlaying while blocks are queued (Reset, then close again).
    int Close();

    // Called on the device's thread after each finished block.
    void OnBlockDone(std::function<void()> callback) { onDone_ = std::move(callback); }

private:
    void Pull(int16_t* out, uint32_t frames) override;
    uint64_t QueuedFrames() const override;

    std::unique_ptr<AudioDevice> device_;
    bool open_ = false;
    uint32_t blockFrames_ = 0;
    std::vector<int16_t> blocks_;
    std::vector<std::atomic<bool>> queued_;
    // Queue of slot numbers: the writer advances tail_, the device head_.
    std::vector<int> order_;
    std::atomic<uint32_t> head_{0}, tail_{0};
    uint32_t offset_ = 0; // frames of the head block already played (device thread)
    std::atomic<bool> paused_{false};
    std::atomic<uint64_t> played_{0};
    std::function<void()> onDone_;
};

// The texts the render shows when the device cannot be opened or closed.
std::string AudioOutOpenErrorText(int code);
std::string AudioOutCloseErrorText(int code);

} // namespace tv
