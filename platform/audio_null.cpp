/*
 * Plays an AudioPull without hardware and passes each pulled chunk to Played. Pump does the work
 * in both modes: Queued calls it in instant mode, the device's own thread calls it in real-time
 * mode when no clock was given, and otherwise the caller does. Open must come before Start, and
 * Stop joins the thread, so that thread pulls nothing afterwards.
 */
#include "platform/audio_null.h"

#include "platform/crash/guarded_thread.h"

#include <algorithm>
#include <chrono>

namespace tv {

namespace {

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// ownThread_ tests the member clock_, which is declared earlier and so already set; the body puts
// in the steady clock only after that test.
NullAudioDevice::NullAudioDevice(Mode mode, Clock clock)
    : mode_(mode), clock_(std::move(clock)), ownThread_(!clock_) {
    if (!clock_) clock_ = SteadySeconds;
}

NullAudioDevice::~NullAudioDevice() {
    Stop();
}

int NullAudioDevice::Open(uint32_t sampleRate, uint32_t blockFrames, AudioPull& pull) {
    pull_ = &pull;
    rate_ = sampleRate;
    buffer_.assign(size_t(blockFrames) * 2, 0);
    return aoOk;
}

int NullAudioDevice::Start() {
    if (!pull_) return aoNotOpen;
    startTime_ = clock_();
    pulled_ = 0;
    running_ = true;
    if (mode_ == Mode::RealTime && ownThread_) {
        // A quarter block between pumps keeps the clock's pace without busy waiting.
        auto nap = std::chrono::duration<double>(double(buffer_.size() / 2) / rate_ / 4);
        thread_ = std::thread([this, nap] {
            RunGuarded("audio output", [this, nap] {
                while (running_.load(std::memory_order_relaxed)) {
                    Pump();
                    std::this_thread::sleep_for(nap);
                }
            });
        });
    }
    return aoOk;
}

void NullAudioDevice::Stop() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
}

void NullAudioDevice::Close() {
    Stop();
    pull_ = nullptr;
}

void NullAudioDevice::Queued() {
    if (mode_ == Mode::Instant) Pump();
}

void NullAudioDevice::Pump() {
    if (!running_.load(std::memory_order_relaxed) || !pull_) return;
    uint64_t due;
    if (mode_ == Mode::Instant) {
        due = pull_->QueuedFrames();
    } else {
        double elapsed = std::max(0.0, clock_() - startTime_);
        // The inner min keeps the unsigned difference from wrapping. At 48000 Hz, 0.5 s makes
        // 24000 frames: with 23000 pulled, 1000 are due; with 25000 pulled, none.
        due = uint64_t(elapsed * rate_) - std::min(uint64_t(elapsed * rate_), pulled_);
    }
    const uint32_t cap = uint32_t(buffer_.size() / 2);
    while (due > 0) {
        // buffer_ holds one block, so larger amounts go in pieces: 2500 frames due with 1024-frame
        // blocks are pulled as 1024, 1024 and 452.
        uint32_t n = uint32_t(std::min<uint64_t>(due, cap));
        pull_->Pull(buffer_.data(), n);
        Played(buffer_.data(), n);
        pulled_ += n;
        due -= n;
    }
}

void NullAudioDevice::Played(const int16_t*, uint32_t) {}

} // namespace tv
