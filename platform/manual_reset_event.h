// A gate threads wait at until it is opened: stays open until reset (a manual-reset event).
// Lock-free on an atomic flag with C++20 wait/notify.
#pragma once
#include <atomic>

namespace tv {

class ManualResetEvent {
public:
    explicit ManualResetEvent(bool open = false) : open_(open) {}
    ManualResetEvent(const ManualResetEvent&) = delete;
    ManualResetEvent& operator=(const ManualResetEvent&) = delete;

    // Opens the gate and wakes every waiter.
    void Set() {
        open_.store(true, std::memory_order_release);
        open_.notify_all();
    }
    // Closes the gate; later waiters block until the next Set.
    void Reset() { open_.store(false, std::memory_order_release); }
    bool IsSet() const { return open_.load(std::memory_order_acquire); }
    // Returns at once when open, else when the gate opens.
    void Wait() const {
        while (!open_.load(std::memory_order_acquire))
            open_.wait(false, std::memory_order_acquire);
    }

private:
    std::atomic<bool> open_;
};

} // namespace tv
