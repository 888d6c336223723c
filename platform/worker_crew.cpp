#include "platform/worker_crew.h"

#include "platform/log.h"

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

// Polls until ready() or the spin time is over; true when ready.
template <class Ready> bool SpinFor(Ready ready) {
    const auto until = std::chrono::steady_clock::now() + kSpin;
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
    std::unique_lock lock(doneMutex_);
    const auto finished = [&] { return done_.load(std::memory_order_acquire) >= n; };
    if (deadline == std::chrono::steady_clock::time_point::max()) {
        doneWake_.wait(lock, finished);
        return true;
    }
    return doneWake_.wait_until(lock, deadline, finished);
}

void WorkerCrew::Terminate() {
    if (threads_.empty()) return;
    WaitDone();
    terminate_.store(true, std::memory_order_relaxed);
    generation_.fetch_add(1, std::memory_order_release);
    generation_.notify_all();
    for (std::thread& t : threads_)
        t.join();
    threads_.clear();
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
        if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == count_) {
            // Taking the mutex orders the wake after an owner's check of the counter.
            { const std::lock_guard lock(doneMutex_); }
            doneWake_.notify_all();
        }
    }
}

} // namespace tv
