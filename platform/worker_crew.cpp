#include "platform/worker_crew.h"

#include "platform/log.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include <pthread.h>
#include <sched.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace tv {

namespace {

// Rounds follow each other within tens of microseconds (one piece of a block between two
// events): a gate is polled this long before its thread sleeps, which saves the wake-up.
constexpr auto kSpin = std::chrono::microseconds(50);
// A task crew's rounds are the pieces of a song render, between which the render thread applies
// events and finishes blocks for longer than kSpin: its busy workers poll this long before
// sleeping.
constexpr auto kTaskSpin = std::chrono::microseconds(500);

// Polls until ready() or the spin time is over; true when ready.
template <class Ready> bool SpinFor(Ready ready, std::chrono::microseconds spin = kSpin) {
    const auto until = std::chrono::steady_clock::now() + spin;
    do {
        for (int i = 0; i < 64; ++i) {
            if (ready()) return true;
#if defined(__x86_64__) || defined(__i386__)
            _mm_pause();
#endif
        }
    } while (std::chrono::steady_clock::now() < until);
    return ready();
}

// Sleeps on `wake` until ready() or the deadline (time_point::max(): none); true when ready.
template <class Ready>
bool SleepUntil(std::mutex& mutex, std::condition_variable& wake,
                std::chrono::steady_clock::time_point deadline, Ready ready) {
    std::unique_lock lock(mutex);
    if (deadline == std::chrono::steady_clock::time_point::max()) {
        wake.wait(lock, ready);
        return true;
    }
    return wake.wait_until(lock, deadline, ready);
}

// Wakes the sleepers of `wake`; taking the mutex orders the wake after a sleeper's last check.
void WakeAll(std::mutex& mutex, std::condition_variable& wake) {
    { const std::lock_guard lock(mutex); }
    wake.notify_all();
}

// Ends the idle threads that wait on `gate`: they see `terminate` when the gate moves.
void EndThreads(std::atomic<bool>& terminate, std::atomic<uint32_t>& gate,
                std::vector<std::thread>& threads) {
    terminate.store(true, std::memory_order_relaxed);
    gate.fetch_add(1, std::memory_order_release);
    gate.notify_all();
    for (std::thread& t : threads)
        t.join();
    threads.clear();
}

// Real-time round-robin scheduling for the calling thread, at the lowest real-time level so the
// audio device's own thread keeps precedence. Most desktops refuse it without a grant: logged
// once per process.
void RaiseToRealTime() {
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_RR);
    if (pthread_setschedparam(pthread_self(), SCHED_RR, &param) == 0) return;
    static std::atomic<bool> told{false};
    if (!told.exchange(true)) ods("WorkerCrew: real-time priority refused; normal priority");
}

} // namespace

WorkerCrew::WorkerCrew(int count, Work work, Priority priority)
    : count_(count > 0 ? count : 0), work_(std::move(work)), priority_(priority) {
    threads_.reserve(size_t(count_));
    for (int id = 0; id < count_; ++id)
        threads_.emplace_back([this, id] { Run(id); });
}

WorkerCrew::~WorkerCrew() {
    Terminate();
}

void WorkerCrew::Go() {
    if (threads_.empty()) return;
    WaitDone(); // a round that outlived WaitDoneFor
    running_ = true;
    done_.store(0, std::memory_order_relaxed);
    // The release publishes the reset counter and whatever the owner prepared for the round.
    generation_.fetch_add(1, std::memory_order_release);
    generation_.notify_all();
}

void WorkerCrew::WaitDone() {
    if (!running_) return;
    const int n = count_;
    if (!SpinFor([&] { return done_.load(std::memory_order_acquire) >= n; }))
        SleepUntilDone(std::chrono::steady_clock::time_point::max());
    running_ = false;
}

bool WorkerCrew::WaitDoneFor(std::chrono::milliseconds timeout) {
    if (!running_) return true;
    const int n = count_;
    if (!SpinFor([&] { return done_.load(std::memory_order_acquire) >= n; }) &&
        !SleepUntilDone(std::chrono::steady_clock::now() + timeout))
        return false;
    running_ = false;
    return true;
}

bool WorkerCrew::SleepUntilDone(std::chrono::steady_clock::time_point deadline) {
    const int n = count_;
    return SleepUntil(doneMutex_, doneWake_, deadline,
                      [&] { return done_.load(std::memory_order_acquire) >= n; });
}

void WorkerCrew::Terminate() {
    if (threads_.empty()) return;
    WaitDone();
    EndThreads(terminate_, generation_, threads_);
}

void WorkerCrew::Run(int id) {
    if (priority_ == Priority::RealTime) RaiseToRealTime();
    uint32_t seen = 0;
    for (;;) {
        SpinFor([&] { return generation_.load(std::memory_order_acquire) != seen; });
        generation_.wait(seen, std::memory_order_acquire);
        seen = generation_.load(std::memory_order_acquire);
        if (terminate_.load(std::memory_order_relaxed)) return;
        try {
            work_(id);
        } catch (...) {
            failed_.fetch_add(1, std::memory_order_relaxed);
        }
        // The release hands the round's output to the owner.
        if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == count_)
            WakeAll(doneMutex_, doneWake_);
    }
}

TaskCrew::TaskCrew(int workers, Task task, Priority priority)
    : task_(std::move(task)), priority_(priority) {
    threads_.reserve(size_t(std::max(workers, 0)));
    for (int i = 0; i < workers; ++i)
        threads_.emplace_back([this, i] { Work(i + 1); });
}

TaskCrew::~TaskCrew() {
    Terminate();
}

bool TaskCrew::Run(int tasks, std::chrono::milliseconds timeout) {
    WaitFinished(std::chrono::steady_clock::time_point::max()); // a round that outlived Run
    tasks = std::min(tasks, kMaxTasks);
    if (tasks <= 0) return true;
    tasks_ = tasks;
    finished_.store(0, std::memory_order_relaxed);
    const uint32_t round = ++rounds_;
    for (int i = 0; i < tasks; ++i)
        claimed_[size_t(i)].store(round - 1, std::memory_order_relaxed);
    // The release publishes the reset count and slots and whatever the owner prepared for the
    // round.
    const uint64_t published = uint64_t(round) << 32 | uint64_t(tasks);
    round_.store(published, std::memory_order_release);
    if (!threads_.empty()) {
        gate_.store(round, std::memory_order_release);
        // Sleepers are woken only when the polling workers are too few for the round: a
        // wake-up costs the owner a system call. A worker that falls asleep meanwhile only
        // leaves its share of the round to the others.
        if (spinning_.load(std::memory_order_relaxed) < tasks - 1) gate_.notify_all();
    }
    RunClaimed(published, 0);
    const auto finished = [&] { return finished_.load(std::memory_order_acquire) >= tasks; };
    if (SpinFor(finished, kTaskSpin)) return true;
    return WaitFinished(std::chrono::steady_clock::now() + timeout);
}

bool TaskCrew::WaitFinished(std::chrono::steady_clock::time_point deadline) {
    return SleepUntil(finishedMutex_, finishedWake_, deadline,
                      [&] { return finished_.load(std::memory_order_acquire) >= tasks_; });
}

bool TaskCrew::RunClaimed(uint64_t round, int home) {
    const auto number = uint32_t(round >> 32);
    const int tasks = int(round & 0xffffffff);
    // Claims task i of the round unless a thread did: its slot moves from the round before to
    // this one (a late worker's stale round finds every slot past its own).
    const auto claim = [&](int i) {
        uint32_t before = number - 1;
        return claimed_[size_t(i)].compare_exchange_strong(
            before, number, std::memory_order_acq_rel, std::memory_order_relaxed);
    };
    bool ran = false;
    // The home task, then the others in index order, each looked at once: a task once claimed
    // stays claimed for the round.
    for (int i = -1; i < tasks; ++i) {
        const int task = i < 0 ? home : i;
        if (task >= tasks || (i >= 0 && i == home) || !claim(task)) continue;
        ran = true;
        try {
            task_(task);
        } catch (...) {
            failed_.fetch_add(1, std::memory_order_relaxed);
        }
        // The release hands the task's output to the owner.
        if (finished_.fetch_add(1, std::memory_order_acq_rel) + 1 == tasks)
            WakeAll(finishedMutex_, finishedWake_);
    }
    return ran;
}

void TaskCrew::Terminate() {
    if (threads_.empty()) return;
    WaitFinished(std::chrono::steady_clock::time_point::max());
    EndThreads(terminate_, gate_, threads_);
}

void TaskCrew::Work(int home) {
    if (priority_ == Priority::RealTime) RaiseToRealTime();
    uint32_t seen = 0;
    bool worked = false;
    for (;;) {
        // A worker that found work polls long for the next round; one that found none is
        // not needed at this size of round and soon sleeps.
        spinning_.fetch_add(1, std::memory_order_relaxed);
        const bool moved = SpinFor([&] { return gate_.load(std::memory_order_acquire) != seen; },
                                   worked ? kTaskSpin : kSpin);
        spinning_.fetch_sub(1, std::memory_order_relaxed);
        if (!moved) gate_.wait(seen, std::memory_order_acquire);
        seen = gate_.load(std::memory_order_acquire);
        if (terminate_.load(std::memory_order_relaxed)) return;
        worked = RunClaimed(round_.load(std::memory_order_acquire), home);
    }
}

} // namespace tv
