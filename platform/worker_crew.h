// A fixed crew of worker threads run in lock step with their owner: Go() wakes every worker
// for one round of work, WaitDone() returns once all have finished it. The gates are a start
// generation (C++20 atomic wait/notify) and a done counter (a condition variable, for the timed
// wait), so no round is lost or run twice; each gate is polled briefly before its thread sleeps.
// A TaskCrew shares the tasks of a round out instead: the owner and its workers claim them one
// at a time, so a worker that wakes late or loses its core holds up only the task it holds. Each
// thread claims its own task first (the owner task 0, worker k task k), so a task that keeps its
// data from round to round finds it in that thread's cache.
#pragma once
#include <array>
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

class TaskCrew {
public:
    // task(index) runs once per round for every index 0..tasks-1, on whichever thread claims it
    // first. An exception it throws ends that task (it still counts as run).
    using Task = std::function<void(int index)>;
    using Priority = WorkerCrew::Priority;
    // Tasks a round may have: one claim slot each.
    static constexpr int kMaxTasks = 64;

    TaskCrew(int workers, Task task, Priority priority = Priority::Normal);
    ~TaskCrew(); // terminates
    TaskCrew(const TaskCrew&) = delete;
    TaskCrew& operator=(const TaskCrew&) = delete;

    int Workers() const { return int(threads_.size()); }
    // Runs one round of `tasks` (at most kMaxTasks) tasks on the calling thread and the workers:
    // each thread its own task first, then the others, lower indexes first. Returns once every task
    // has run (true), or after timeout (false): a late task still ends before the next round
    // starts.
    bool Run(int tasks, std::chrono::milliseconds timeout);
    // Ends and joins all workers; a running round is finished first. Idempotent.
    void Terminate();
    // Tasks that threw, over all rounds.
    uint64_t FailedTasks() const { return failed_.load(std::memory_order_relaxed); }

private:
    void Work(int home);
    // Claims and runs tasks of `round` (as published in round_) until none is left, task `home`
    // first; true when it ran any.
    bool RunClaimed(uint64_t round, int home);
    // Sleeps until every task of the round has run or the deadline passed; true when all ran.
    bool WaitFinished(std::chrono::steady_clock::time_point deadline);

    Task task_;
    const Priority priority_;
    // The current round (bits 32-63) and its task count (0-31), published together.
    std::atomic<uint64_t> round_{0};
    // Per task: the round before the current one until a thread claims it for the current one.
    // A late worker's claim expects an older round and fails, so it never takes a task of the
    // next round before the owner has prepared it.
    std::array<std::atomic<uint32_t>, kMaxTasks> claimed_{};
    int tasks_ = 0;                 // tasks of the current round (owner thread only)
    std::atomic<int> finished_{0};  // tasks of the current round that have run
    std::atomic<uint32_t> gate_{0}; // the workers' wake-up gate
    std::atomic<int> spinning_{0};  // workers polling the gate instead of sleeping
    uint32_t rounds_ = 0;           // rounds started (owner thread only)
    std::mutex finishedMutex_;      // taken by the thread that runs a round's last task
    std::condition_variable finishedWake_;
    std::atomic<bool> terminate_{false};
    std::atomic<uint64_t> failed_{0};
    std::vector<std::thread> threads_;
};

} // namespace tv
