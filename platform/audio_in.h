// Audio input as the render's recording uses it: a small ring of byte buffers that a capture
// device fills in turn. A full buffer is reported (on the device's thread) and waits until its
// owner has stored it and queued it again; the buffer being filled when input stops keeps its
// recorded bytes.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tv {

// Interleaved PCM as the devices deliver it.
struct AudioInFormat {
    uint32_t sampleRate = 44100;
    uint16_t channels = 2;
    uint16_t bits = 16;
};

// Where a capture device delivers its bytes; called on the device's thread.
class AudioPush {
public:
    virtual ~AudioPush() = default;
    virtual void Push(const uint8_t* bytes, size_t count) = 0;
};

// One capture device; it pushes only between Start and Stop.
class AudioInDevice {
public:
    virtual ~AudioInDevice() = default;
    // 0 on success, else an error code of the device.
    virtual int Open(const AudioInFormat& format, AudioPush& push) = 0;
    virtual int Start() = 0;
    // After Stop returns the device pushes no more.
    virtual void Stop() = 0;
    virtual void Close() = 0;
};

class AudioIn final : private AudioPush {
public:
    explicit AudioIn(std::unique_ptr<AudioInDevice> device);
    ~AudioIn() override;
    AudioIn(const AudioIn&) = delete;
    AudioIn& operator=(const AudioIn&) = delete;

    // Opens the device with numBuffers buffers of bufferBytes each, all queued. onFull(i) runs
    // on the device's thread when buffer i is full. 0 or the device's error code.
    int Open(const AudioInFormat& format, int numBuffers, size_t bufferBytes,
             std::function<void(int buffer)> onFull);
    bool IsOpen() const { return open_; }
    int Start();
    void Stop();
    void Close();

    int NumBuffers() const { return int(recorded_.size()); }
    const uint8_t* Data(int buffer) const { return buffers_.data() + size_t(buffer) * bytes_; }
    // Bytes recorded into the buffer so far (the whole buffer once full).
    size_t BytesRecorded(int buffer) const {
        return recorded_[size_t(buffer)].load(std::memory_order_acquire);
    }
    bool IsFull(int buffer) const { return full_[size_t(buffer)].load(std::memory_order_acquire); }
    // Hands a stored buffer back to the device (emptied).
    void Requeue(int buffer);
    // Bytes the device delivered while no buffer was free.
    uint64_t BytesLost() const { return lost_.load(std::memory_order_relaxed); }

private:
    void Push(const uint8_t* bytes, size_t count) override;

    std::unique_ptr<AudioInDevice> device_;
    bool open_ = false;
    size_t bytes_ = 0;
    std::vector<uint8_t> buffers_;
    std::vector<std::atomic<size_t>> recorded_;
    std::vector<std::atomic<bool>> full_;
    int current_ = 0; // buffer being filled (device thread)
    std::atomic<uint64_t> lost_{0};
    std::function<void(int)> onFull_;
};

// An input without sound card: it delivers exactly what the caller feeds it, on the caller's
// thread, while started.
class NullAudioInDevice : public AudioInDevice {
public:
    int Open(const AudioInFormat& format, AudioPush& push) override;
    int Start() override;
    void Stop() override;
    void Close() override;
    // Delivers bytes as if captured; nothing while stopped.
    void Feed(const uint8_t* bytes, size_t count);
    const AudioInFormat& Format() const { return format_; }

private:
    AudioInFormat format_;
    AudioPush* push_ = nullptr;
    bool running_ = false;
};

} // namespace tv
