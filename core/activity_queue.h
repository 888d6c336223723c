// A queue of counts from one producer thread (a render) to one consumer (the window thread):
// a fixed ring that never allocates and never blocks. When the consumer falls behind, new
// values are dropped rather than overwriting unread ones. A copy or assignment leaves it empty:
// the values belong to the running render, not to the record that holds the queue.
#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace tv {

class ActivityQueue {
public:
    static constexpr size_t kCapacity = 64;

    ActivityQueue() = default;
    ActivityQueue(const ActivityQueue&) {}
    ActivityQueue& operator=(const ActivityQueue&) {
        Clear();
        return *this;
    }

    // Producer side; false when the ring is full.
    bool Push(int32_t value) {
        const size_t tail = tail_.load(std::memory_order_relaxed);
        const size_t next = (tail + 1) % kCapacity;
        if (next == head_.load(std::memory_order_acquire)) return false;
        slots_[tail] = value;
        tail_.store(next, std::memory_order_release);
        return true;
    }
    // Consumer side; false when the ring is empty.
    bool Pop(int32_t& value) {
        const size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) return false;
        value = slots_[head];
        head_.store((head + 1) % kCapacity, std::memory_order_release);
        return true;
    }
    bool Empty() const {
        return head_.load(std::memory_order_acquire) == tail_.load(std::memory_order_acquire);
    }
    // Clear and assignment only while neither side runs (at render start, track resets).
    void Clear() {
        head_.store(0, std::memory_order_relaxed);
        tail_.store(0, std::memory_order_relaxed);
    }

private:
    std::array<int32_t, kCapacity> slots_{};
    std::atomic<size_t> head_{0};
    std::atomic<size_t> tail_{0};
};

} // namespace tv
