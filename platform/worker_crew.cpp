#include "platform/worker_crew.h"

#include <chrono>
#include <utility>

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

} // namespace

WorkerCrew::WorkerCrew(int count, Work work)
    : count_(count > 0 ? count : 0), work_(std::move(work)) {
    threads_.reserve(size_t(count_));
    for (int id = 0; id < count_; ++id)
        threads_.emplace_back([this, id] { Run(id); });
}

WorkerCrew::~WorkerCrew() {
    Terminate();
}

void WorkerCrew::Go() {
    if (threads_.empty()) return;
    running_ = true;
    done_.store(0, std::memory_order_relaxed);
    // The release publishes the reset counter and whatever the owner prepared for the round.
    generation_.fetch_add(1, std::memory_order_release);
    generation_.notify_all();
}

void WorkerCrew::WaitDone() {
    if (!running_) return;
    const int n = count_;
    SpinFor([&] { return done_.load(std::memory_order_acquire) >= n; });
    for (int d = done_.load(std::memory_order_acquire); d < n;
         d = done_.load(std::memory_order_acquire))
        done_.wait(d, std::memory_order_acquire);
    running_ = false;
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
        if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == count_) done_.notify_all();
    }
}

} // namespace tv
