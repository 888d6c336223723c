/*
 * Plays fixed-size blocks in the order they were queued. Write enters a slot number in order_ and
 * advances tail_; Pull, called by the device, copies frames from the slot at head_, then clears
 * its flag and advances head_. The two sides share no lock: release stores paired with acquire
 * loads make a block's samples and its queue entry visible before they are used.
 */
#include "platform/audio_out.h"

#include <algorithm>
#include <cstring>

namespace tv {

AudioOut::AudioOut(std::unique_ptr<AudioDevice> device) : device_(std::move(device)) {}

AudioOut::~AudioOut() {
    if (open_) {
        // Close refuses while blocks are queued, so the queue is dropped first.
        Reset();
        Close();
    }
}

int AudioOut::Open(uint32_t sampleRate, int numBlocks, uint32_t blockFrames) {
    if (open_) return aoAllocated;
    if (numBlocks < 1 || blockFrames == 0 || sampleRate == 0) return aoError;
    blockFrames_ = blockFrames;
    blocks_.assign(size_t(numBlocks) * blockFrames * 2, 0);
    queued_ = std::vector<std::atomic<bool>>(size_t(numBlocks));
    order_.assign(size_t(numBlocks), 0);
    head_ = tail_ = 0;
    offset_ = 0;
    played_ = 0;
    paused_ = false;
    // The ring is complete before this point because the device may pull as soon as it starts.
    if (int rc = device_->Open(sampleRate, blockFrames, *this)) return rc;
    if (int rc = device_->Start()) {
        device_->Close();
        return rc;
    }
    open_ = true;
    return aoOk;
}

int AudioOut::Write(int slot) {
    if (!open_) return aoNotOpen;
    if (slot < 0 || slot >= NumBlocks()) return aoError;
    if (IsQueued(slot)) return aoStillPlaying;
    uint32_t tail = tail_.load(std::memory_order_relaxed);
    // head_ and tail_ count up without being reduced; only the index wraps. With 4 slots, tail 6
    // writes entry 2. A slot can be queued only once at a time, so order_ has room for them all.
    order_[tail % order_.size()] = slot;
    queued_[size_t(slot)].store(true, std::memory_order_release);
    // Advanced last, since Pull takes a new tail_ as proof that the entry and the samples are
    // ready.
    tail_.store(tail + 1, std::memory_order_release);
    device_->Queued();
    return aoOk;
}

int AudioOut::Write(int slot, const int16_t* frames) {
    if (!open_) return aoNotOpen;
    if (slot < 0 || slot >= NumBlocks()) return aoError;
    if (IsQueued(slot)) return aoStillPlaying;
    std::memcpy(Block(slot), frames, size_t(blockFrames_) * 2 * sizeof(int16_t));
    return Write(slot);
}

int AudioOut::Pause() {
    if (!open_) return aoNotOpen;
    paused_.store(true, std::memory_order_relaxed);
    return aoOk;
}

int AudioOut::Restart() {
    if (!open_) return aoNotOpen;
    paused_.store(false, std::memory_order_relaxed);
    // While paused QueuedFrames gives 0, so an instant device took nothing; this call lets it
    // catch up.
    device_->Queued();
    return aoOk;
}

int AudioOut::Reset() {
    if (!open_) return aoNotOpen;
    // head_ and offset_ belong to the device's thread, so they may be changed here only once it
    // has stopped pulling.
    device_->Stop();
    for (auto& q : queued_)
        q.store(false, std::memory_order_relaxed);
    head_.store(tail_.load());
    offset_ = 0;
    played_.store(0);
    return device_->Start();
}

int AudioOut::Close() {
    if (!open_) return aoNotOpen;
    for (const auto& q : queued_)
        if (q.load(std::memory_order_acquire)) return aoStillPlaying;
    device_->Stop();
    device_->Close();
    open_ = false;
    return aoOk;
}

void AudioOut::Pull(int16_t* out, uint32_t frames) {
    while (frames > 0) {
        uint32_t head = head_.load(std::memory_order_relaxed);
        if (paused_.load(std::memory_order_relaxed) ||
            head == tail_.load(std::memory_order_acquire)) {
            // Silence fills whatever remains of the request and does not count in played_.
            std::memset(out, 0, size_t(frames) * 2 * sizeof(int16_t));
            return;
        }
        int slot = order_[head % order_.size()];
        // With 1024-frame blocks, offset 1000 and 100 frames wanted, 24 come from this block and
        // 76 from the next one, or as silence.
        uint32_t n = std::min(frames, blockFrames_ - offset_);
        std::memcpy(out, Block(slot) + size_t(offset_) * 2, size_t(n) * 2 * sizeof(int16_t));
        out += size_t(n) * 2;
        frames -= n;
        offset_ += n;
        played_.fetch_add(n, std::memory_order_release);
        if (offset_ == blockFrames_) {
            offset_ = 0;
            // Cleared only after the last frames are copied, because the writer may refill the
            // slot from here on.
            queued_[size_t(slot)].store(false, std::memory_order_release);
            head_.store(head + 1, std::memory_order_release);
            if (onDone_) onDone_();
        }
    }
}

uint64_t AudioOut::QueuedFrames() const {
    if (paused_.load(std::memory_order_relaxed)) return 0;
    uint32_t blocks = tail_.load(std::memory_order_acquire) - head_.load(std::memory_order_relaxed);
    // Three queued blocks of 1024 frames with 200 of the first already played give 3072 - 200 =
    // 2872.
    return blocks == 0 ? 0 : uint64_t(blocks) * blockFrames_ - offset_;
}

std::string AudioOutOpenErrorText(int code) {
    if (code == aoAllocated) return "Audio device already allocated. Cannot play to speakers.";
    return "Could not open wave out device (Error " + std::to_string(code) + ")";
}

std::string AudioOutCloseErrorText(int code) {
    return "Could not close wave out device: error code=" + std::to_string(code);
}

} // namespace tv
