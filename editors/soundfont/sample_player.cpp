/*
 * Plays audio on a thread of its own, started by the constructor and joined by the destructor.
 * Execute opens and closes the play around Play, which fills the device's blocks in turn and waits
 * for each slot to come free before refilling it. The mutex and blockDone_ wake that wait when a
 * block ends or Terminate is called. The callbacks run on the play thread, so none of them may
 * destroy the object, which would make the thread join itself.
 */
#include "editors/soundfont/sample_player.h"

#include <stdexcept>

namespace tv {

namespace {
constexpr auto kReportEvery = std::chrono::milliseconds(20);
}

TPlayAudio::TPlayAudio(std::unique_ptr<AudioDevice> device, PlayChannels channels,
                       std::shared_ptr<WavePlayControls> controls, PlayAudioCallbacks callbacks)
    : device_(std::move(device)), channels_(std::move(channels)), controls_(std::move(controls)),
      callbacks_(std::move(callbacks)) {
    // Started in the body, once the members the thread reads have been set.
    thread_ = std::thread([this] { Execute(); });
}

TPlayAudio::~TPlayAudio() {
    Terminate();
    if (thread_.joinable()) thread_.join();
}

void TPlayAudio::Terminate() {
    {
        // Setting the flag under the lock keeps the notice from falling between WaitFor's test and
        // its wait.
        std::lock_guard lock(mutex_);
        terminated_.store(true, std::memory_order_release);
    }
    blockDone_.notify_all();
}

std::string TPlayAudio::OpenErrorText(int code) {
    return code == aoAllocated ? "Device already allocated" : "Could not open wave out device";
}

void TPlayAudio::Execute() {
    AudioOut out(std::move(device_));
    out.OnBlockDone([this] {
        std::lock_guard lock(mutex_);
        blockDone_.notify_all();
    });
    try {
        Play(out);
    } catch (const std::exception&) {
        // A fault while filling ends the play as finished; the end-of-play steps still run.
    }
    // End of play, on every path.
    if (out.IsOpen()) {
        // A terminated play can leave blocks queued, so the device is reset before it is closed.
        out.Reset();
        out.Close();
    }
    if (callbacks_.Ended) callbacks_.Ended();
    // Cleared last, so whoever sees it false knows that Ended has returned.
    running_.store(false, std::memory_order_release);
}

void TPlayAudio::Play(AudioOut& out) {
    const PlayBufferPlan plan = PlanPlayBuffers(channels_, Relaxed(controls_->LoopedChecked));
    const int channels = channels_.Channels();
    if (plan.Values == 0 || channels_.Rate == 0) return;
    // The block size is in frames, not values: 8820 stereo values make 4410 frames.
    if (int rc = out.Open(channels_.Rate, plan.Buffers, uint32_t(plan.Values / channels))) {
        if (callbacks_.Error) callbacks_.Error(OpenErrorText(rc));
        return;
    }
    PlayBufferFiller filler(channels_, *controls_);
    std::vector<int16_t> values(plan.Values);
    auto fillAndWrite = [&](int slot) {
        // With nothing left to play the slot is not queued, and a later WaitFor on it does not
        // block.
        if (filler.Fill(values.data(), values.size()) == 0) return;
        ValuesToFrames(values.data(), values.size(), channels, out.Block(slot));
        out.Write(slot);
    };
    for (int slot = 0; slot < plan.Buffers; ++slot)
        fillAndWrite(slot);
    while (!filler.Finished() && !Terminated()) {
        for (int slot = 0; slot < plan.Buffers && !Terminated(); ++slot) {
            WaitFor(out, slot);
            // Tested again because the state may have changed during the wait.
            if (!filler.Finished() && !Terminated()) fillAndWrite(slot);
        }
    }
    // The filler finishes ahead of the sound; waiting for the queued blocks keeps the reset in
    // Execute from cutting off the end.
    for (int slot = 0; slot < plan.Buffers && !Terminated(); ++slot)
        WaitFor(out, slot);
}

void TPlayAudio::WaitFor(AudioOut& out, int slot) {
    std::unique_lock lock(mutex_);
    while (out.IsQueued(slot) && !Terminated()) {
        blockDone_.wait_for(lock, kReportEvery);
        // The lock is released for the report, since the Cursor callback may call Terminate, which
        // takes the same mutex.
        lock.unlock();
        ShowPlayPos(out);
        lock.lock();
    }
    lock.unlock();
    ShowPlayPos(out);
}

void TPlayAudio::ShowPlayPos(AudioOut& out) {
    // The first report waits for the first played block.
    if (out.FramesPlayed() < out.BlockFrames()) return;
    const auto now = std::chrono::steady_clock::now();
    // Blocks ending close together would report too often; reported_ lets the first report through
    // before lastReport_ means anything.
    if (reported_ && now - lastReport_ < kReportEvery) return;
    reported_ = true;
    lastReport_ = now;
    int x = 0, previous = -1;
    if (cursor_.Report(int64_t(out.FramesPlayed()), *controls_, x, previous) && callbacks_.Cursor)
        callbacks_.Cursor(x, previous);
}

} // namespace tv
