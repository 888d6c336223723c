// A fixed crew of worker threads run in lock step with their owner: Go() wakes every worker
// for one round of work, WaitDone() returns once all have finished it. The gates are a start
// generation (C++20 atomic wait/notify) and a done counter (a condition variable, for the timed
// wait), so no round is lost or run twice; each gate is polled briefly before its thread sleeps.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tv {

class WorkerCrew {
public:
    // work(id) runs on worker id (0..count-1) once per round. An exception it throws ends that
    // worker's round (the round still counts as done); it never ends the process.
    using Work = std::function<void(int id)>;
    // RealTime asks the system for real-time scheduling of the workers; a refusal is logged
    // once and the workers run at normal priority.
    enum class Priority { Normal, RealTime };

    WorkerCrew(int count, Work work, Priority priority = Priority::Normal);
    ~WorkerCrew(); // terminates
    WorkerCrew(const WorkerCrew&) = delete;
    WorkerCrew& operator=(const WorkerCrew&) = delete;

    int Count() const { return count_; }
    // Starts one round on every worker. Call only while the crew is idle (after WaitDone).
    void Go();
    // Blocks until every worker has finished the round Go started.
    void WaitDone();
    // As WaitDone, giving up after timeout: false when a worker had not finished. The late
    // round still ends before the next Go starts one.
    bool WaitDoneFor(std::chrono::milliseconds timeout);
    // Ends and joins all workers; a running round is finished first. Idempotent.
    void Terminate();
    // Rounds whose work threw, over all workers.
    uint64_t FailedRounds() const { return failed_.load(std::memory_order_relaxed); }

private:
    void Run(int id);
    // Sleeps until every worker finished the round or the deadline passed; true when finished.
    bool SleepUntilDone(std::chrono::steady_clock::time_point deadline);

    const int count_;
    Work work_;
    const Priority priority_;
    std::atomic<uint32_t> generation_{0};
    std::atomic<int> done_{0};
    std::mutex doneMutex_; // taken by the last worker of a round before it wakes the owner
    std::condition_variable doneWake_;
    std::atomic<bool> terminate_{false};
    std::atomic<uint64_t> failed_{0};
    bool running_ = false; // a round was started and not yet waited for (owner thread only)
    std::vector<std::thread> threads_;
};

} // namespace tv
