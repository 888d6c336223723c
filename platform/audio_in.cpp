/*
 * Copies captured bytes from a device into a ring of equal buffers and reports each one that fills
 * up. Push runs on the device's thread and fills the buffer at current_; the owner reads a full
 * buffer and frees it with Requeue. The full_ flag passes ownership between the two: while it is
 * set, Push leaves the buffer alone.
 */
#include "platform/audio_in.h"

#include <algorithm>
#include <cstring>

namespace tv {

AudioIn::AudioIn(std::unique_ptr<AudioInDevice> device) : device_(std::move(device)) {}

AudioIn::~AudioIn() {
    Close();
}

int AudioIn::Open(const AudioInFormat& format, int numBuffers, size_t bufferBytes,
                  std::function<void(int buffer)> onFull) {
    // A device that is still open must stop before the vectors below are replaced, because Push
    // writes into them.
    Close();
    if (!device_ || numBuffers < 1 || bufferBytes == 0) return 1;
    bytes_ = bufferBytes;
    buffers_.assign(size_t(numBuffers) * bufferBytes, 0);
    recorded_ = std::vector<std::atomic<size_t>>(size_t(numBuffers));
    full_ = std::vector<std::atomic<bool>>(size_t(numBuffers));
    current_ = 0;
    lost_ = 0;
    onFull_ = std::move(onFull);
    const int rc = device_->Open(format, *this);
    open_ = rc == 0;
    return rc;
}

int AudioIn::Start() {
    return open_ ? device_->Start() : 1;
}

void AudioIn::Stop() {
    if (open_) device_->Stop();
}

void AudioIn::Close() {
    if (!open_) return;
    device_->Stop();
    device_->Close();
    open_ = false;
}

void AudioIn::Requeue(int buffer) {
    // The count is zeroed before the release store, so a Push that sees the flag clear also sees
    // an empty buffer.
    recorded_[size_t(buffer)].store(0, std::memory_order_relaxed);
    full_[size_t(buffer)].store(false, std::memory_order_release);
}

void AudioIn::Push(const uint8_t* bytes, size_t count) {
    while (count > 0) {
        const size_t b = size_t(current_);
        if (full_[b].load(std::memory_order_acquire)) {
            // The owner has not stored this buffer yet: the input overruns.
            lost_.fetch_add(count, std::memory_order_relaxed);
            return;
        }
        const size_t have = recorded_[b].load(std::memory_order_relaxed);
        // With 4096-byte buffers, 4000 bytes recorded and 200 arriving, 96 bytes complete this
        // buffer and the next round puts 104 into the following one.
        const size_t n = std::min(count, bytes_ - have);
        std::memcpy(buffers_.data() + b * bytes_ + have, bytes, n);
        recorded_[b].store(have + n, std::memory_order_release);
        bytes += n;
        count -= n;
        if (have + n == bytes_) {
            full_[b].store(true, std::memory_order_release);
            // With a single buffer the same one comes up again; unless onFull_ has requeued it,
            // the rest of this push counts as lost.
            current_ = (current_ + 1) % NumBuffers();
            if (onFull_) onFull_(int(b));
        }
    }
}

int NullAudioInDevice::Open(const AudioInFormat& format, AudioPush& push) {
    format_ = format;
    push_ = &push;
    return 0;
}

int NullAudioInDevice::Start() {
    running_ = push_ != nullptr;
    return running_ ? 0 : 1;
}

void NullAudioInDevice::Stop() {
    running_ = false;
}

void NullAudioInDevice::Close() {
    running_ = false;
    push_ = nullptr;
}

void NullAudioInDevice::Feed(const uint8_t* bytes, size_t count) {
    // running_ is true only after a Start that found push_ set, and Close clears both, so no null
    // check is needed.
    if (running_) push_->Push(bytes, count);
}

} // namespace tv
