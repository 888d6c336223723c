/*
 * Runs the follow core on its own thread. Execute sleeps, takes up a pending seek and runs one
 * cycle until something ends it; other threads reach it only through atomics and the mutex-guarded
 * seekTo_.
 */
#include "engine/render/follow_thread.h"

#include "platform/crash/guarded_thread.h"

#include <chrono>

namespace tv::engine {

TScrollThread::TScrollThread(FollowSong song, FollowSink& sink, FollowClock clock)
    : core_(std::move(song), sink), clock_(std::move(clock)) {
    if (!clock_.Sleep)
        clock_.Sleep = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    // Started in the body, once every member the thread uses has been initialised.
    thread_ = std::thread([this] {
        RunGuarded("Follow", [this] { Execute(); });
        ended_ = true;
    });
}

TScrollThread::~TScrollThread() {
    Terminate();
}

void TScrollThread::Terminate() {
    terminated_ = true;
    if (thread_.joinable()) thread_.join();
}

void TScrollThread::Reposition(int32_t atPos, int32_t tempo) {
    std::lock_guard lock(seekMutex_);
    seekTo_ = {atPos, tempo};
}

void TScrollThread::TakeReposition() {
    std::optional<std::pair<int32_t, int32_t>> seek;
    {
        std::lock_guard lock(seekMutex_);
        // Swapping empties the request, so each seek is applied once; of several made within one
        // cycle the last wins.
        seek.swap(seekTo_);
    }
    if (seek) core_.Reposition(seek->first, seek->second, clock_.FramesPlayed());
}

void TScrollThread::Execute() {
    if (!clock_.FramesPlayed || !clock_.Playing() || !core_.Start(clock_.FramesPlayed())) return;
    while (!terminated_) {
        clock_.Sleep(kCycleMs);
        // Looked at again because either may have changed during the sleep.
        if (terminated_ || !clock_.Playing()) break;
        TakeReposition();
        if (paused_) continue;
        if (!core_.Cycle(clock_.FramesPlayed())) break;
    }
}

} // namespace tv::engine
