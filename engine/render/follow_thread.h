// TScrollThread: runs the follow step every 15 ms beside the song render while it plays to the
// speakers. It ends when the render stops playing, at the song's end or the stop mark, or when
// told; a pause holds its cycle (a flag it looks at, never a suspended thread). Seeks reach it
// as a reposition that it takes up at its next cycle.
#pragma once
#include "engine/render/follow_core.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace tv::engine {

// What the thread reads and how it waits: the frames the speakers played, whether the render
// still plays to them, and the 15 ms sleep (tests pass a fake clock's).
struct FollowClock {
    std::function<uint64_t()> FramesPlayed;
    std::function<bool()> Playing = [] { return true; };
    std::function<void(int ms)> Sleep;
};

class TScrollThread {
public:
    static constexpr int kCycleMs = 15;

    TScrollThread(FollowSong song, FollowSink& sink, FollowClock clock);
    ~TScrollThread();
    TScrollThread(const TScrollThread&) = delete;
    TScrollThread& operator=(const TScrollThread&) = delete;

    // Holds the cycle, or lets it go on (any thread).
    void Pause() { paused_ = true; }
    void Continue() { paused_ = false; }
    bool Paused() const { return paused_; }
    // Playing moved to atPos with the tempo in force there (any thread).
    void Reposition(int32_t atPos, int32_t tempo);
    // Ends the thread and waits for it.
    void Terminate();
    bool Ended() const { return ended_; }
    int32_t FollowTick() const { return core_.FollowTick(); }

private:
    void Execute();
    void TakeReposition();

    FollowCore core_;
    FollowClock clock_;
    std::mutex seekMutex_;
    std::optional<std::pair<int32_t, int32_t>> seekTo_; // tick, tempo
    std::atomic<bool> paused_{false};
    std::atomic<bool> terminated_{false};
    std::atomic<bool> ended_{false};
    std::thread thread_;
};

} // namespace tv::engine
