/*
 * Runs an encoder on a second thread behind a ring of kBlocks block copies. DoOutput copies the
 * render's block into the slot after the queued ones; Run takes the slot at head_, copies it into
 * the buffer the encoder was prepared on and encodes it. mutex_ guards the counters and flags,
 * while the block copies and the encoding run unlocked. Start must come before DoOutput, which
 * otherwise does nothing.
 */
#include "engine/output/queued_encoder_out.h"

#include <chrono>
#include <cstring>

namespace tv::engine {

namespace {
// How long a stopped render waits for a lagging encoder before dropping its file.
constexpr auto kStopGrace = std::chrono::milliseconds(100);
// How often a render waiting for room in the queue looks whether the user stopped it.
constexpr auto kStopPoll = std::chrono::milliseconds(5);
} // namespace

TQueuedEncoderOut::TQueuedEncoderOut(size_t blockBytes, std::function<bool()> stopped)
    : encoderBuffer_(blockBytes), stopped_(std::move(stopped)) {
    for (auto& block : blocks_)
        block.resize(blockBytes);
}

TQueuedEncoderOut::~TQueuedEncoderOut() {
    Drop();
}

void TQueuedEncoderOut::Start(std::unique_ptr<TEncoderOut> encoder, const uint8_t* source) {
    encoder_ = std::move(encoder);
    source_ = source;
    thread_ = std::thread([this] { Run(); });
}

void TQueuedEncoderOut::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return count_ > 0 || closing_ || dropping_; });
        if (dropping_ || count_ == 0) return;
        // The block stays counted while it is encoded, so the render cannot overwrite its slot and
        // a count of 0 means the encoder is through with it.
        const size_t slot = head_;
        lock.unlock();
        std::memcpy(encoderBuffer_.data(), blocks_[slot].data(), encoderBuffer_.size());
        encoder_->DoOutput(lengths_[slot]);
        const bool failed = encoder_->Failed();
        lock.lock();
        // Drop has already set count_ to 0, and decrementing it would wrap.
        if (dropping_) return;
        head_ = (head_ + 1) % kBlocks;
        --count_;
        if (failed) {
            failed_ = true;
            failure_ = encoder_->Error();
        }
        changed_.notify_all();
        if (failed) return;
    }
}

// Needs mutex_ held. Run only stores the text; Fail is called here, on the render's side.
bool TQueuedEncoderOut::TakeFailure() {
    if (!failed_) return false;
    Fail(failure_);
    return true;
}

void TQueuedEncoderOut::DoOutput(uint32_t len) {
    std::unique_lock lock(mutex_);
    if (!thread_.joinable() || dropping_ || TakeFailure()) return;
    while (count_ == kBlocks) {
        if (stopped_ && stopped_()) {
            lock.unlock();
            Drop();
            return;
        }
        // Nothing signals changed_ when stopped_ turns true, so the wait times out to ask again.
        changed_.wait_for(lock, kStopPoll);
        if (TakeFailure()) return;
    }
    // The slot after the queued ones is the render's alone until it is counted.
    const size_t slot = (head_ + count_) % kBlocks;
    // Run steps head_ up and count_ down together, so the slot holds while unlocked: head_ 6 and
    // count_ 3 give slot 1, and so do 7 and 2.
    lock.unlock();
    std::memcpy(blocks_[slot].data(), source_, blocks_[slot].size());
    lock.lock();
    lengths_[slot] = len;
    ++count_;
    changed_.notify_all();
}

bool TQueuedEncoderOut::Drain() {
    std::unique_lock lock(mutex_);
    closing_ = true;
    changed_.notify_all();
    const auto done = [this] { return count_ == 0 || failed_; };
    if (stopped_ && stopped_()) return changed_.wait_for(lock, kStopGrace, done);
    changed_.wait(lock, done);
    return true;
}

bool TQueuedEncoderOut::Done() {
    if (!thread_.joinable()) return false;
    if (!Drain()) {
        Drop();
        return false;
    }
    // Run returns once the queue is empty or the encoder has failed; after the join this thread
    // alone uses the encoder.
    thread_.join();
    {
        std::lock_guard lock(mutex_);
        TakeFailure();
    }
    const bool done = encoder_->Done();
    if (encoder_->Failed()) Fail(encoder_->Error());
    return done && !Failed();
}

void TQueuedEncoderOut::Drop() {
    {
        std::lock_guard lock(mutex_);
        dropping_ = true;
        count_ = 0;
        changed_.notify_all();
    }
    // Joined without the mutex, which Run needs to see dropping_, and before the encoder is freed.
    if (thread_.joinable()) thread_.join();
    encoder_.reset();
}

} // namespace tv::engine
