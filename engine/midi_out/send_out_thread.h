// TSendOutThread: plays the tracks that have an external MIDI port in real time while a song
// plays to the speakers. It walks the render's merged event list behind the render, timed by a
// stopwatch against the song's tempo and the speed factors the render logged; a seek catches up
// (notes off, the skipped controllers and programs at once, notes only from the target), loops
// restart at the loop start with the loop's tempo, and a pause holds the walk and the stopwatch.
// It ends after the last event, when the render stops playing, or when told to.
#pragma once
#include "core/track_data.h"
#include "engine/render/tempo_factors.h"
#include "platform/manual_reset_event.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

namespace tv::engine {

class TExternalPorts;

// The song as the render plays it.
struct SendOutSong {
    std::span<TrackDataRec* const> Events; // the merged event list
    int PPQN = 480;
    int32_t Tempo = 500000;     // microseconds per quarter at the start
    int32_t PlayRangeStart = 0; // the first tick whose notes are sent
    int32_t LoopStart = 0;      // where each loop starts again
    int32_t PlayRangeStop = 0;  // the stop mark; 0 = none
    bool Looping = false;       // the render loops (with a stop mark)
    bool LoopForever = false;
    int NumLoops = 0; // loops after the first pass
    bool ContAfterLoop = false;
    const TempoFactorLog* Factors = nullptr;
    std::function<bool()> Playing; // the render still plays to the speakers
};

class TSendOutThread {
public:
    TSendOutThread(SendOutSong song, TExternalPorts& ports);
    ~TSendOutThread();
    TSendOutThread(const TSendOutThread&) = delete;
    TSendOutThread& operator=(const TSendOutThread&) = delete;

    // Repositions the walk at a tick (any thread); the thread takes it up at once.
    void Go_to(int32_t when);
    // Holds the walk and its stopwatch, or lets them go on.
    void Pause(bool paused);
    // Ends the thread and waits for it.
    void Terminate();
    bool Ended() const { return ended_; }

private:
    using Clock = std::chrono::steady_clock;
    void Execute();
    bool Walk(); // false: the last event was sent
    void Reposition(int32_t when);
    void LoopAt(int32_t when);          // an event at or after the stop mark is due
    double Scaled(int32_t ticks) const; // ms of ticks at the tempo and speed
    void SendEvent(const TrackDataRec& ev);
    void Advance();
    double ElapsedMs() const;
    void RestartStopwatch();

    SendOutSong song_;
    TExternalPorts& ports_;

    // The walk (the thread's own).
    size_t EvNumr = 0;
    bool GoForward = false;
    double AbsTimeEv = 0; // ms on the stopwatch when the current event is due
    double msPerTick_ = 0, loopMsPerTick_ = 0;
    int32_t StartAt1 = 0, StopAt1 = INT32_MAX; // notes are sent from StartAt1 until StopAt1
    size_t loopStartIx_ = 0;
    bool looping_ = false;
    int loopsLeft_ = 0;
    size_t factorIx_ = 0;
    float factor_ = 1;

    // Stopwatch: time run before the last start, and the last start while running.
    mutable std::mutex clockMutex_;
    double swBefore_ = 0;
    std::optional<Clock::time_point> swStarted_;

    // Steering from other threads.
    ManualResetEvent SleepWhen{true}; // closed while paused
    std::mutex seekMutex_;
    std::optional<int32_t> seekTo_;
    std::atomic<bool> seekPending_{false};
    std::atomic<bool> terminated_{false};
    std::atomic<bool> ended_{false};
    std::thread thread_;
};

} // namespace tv::engine
