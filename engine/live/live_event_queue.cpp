#include "engine/live/live_event_queue.h"

#include "platform/log.h"

namespace tv::engine {

LiveEventQueue::LiveEventQueue() : slots_(new Slot[kCapacity]) {
    for (size_t i = 0; i < kCapacity; ++i)
        slots_[i].Sequence.store(i, std::memory_order_relaxed);
}

bool LiveEventQueue::Push(const TMidiEvent& e) {
    size_t pos = tail_.load(std::memory_order_relaxed);
    for (;;) {
        Slot& slot = slots_[pos % kCapacity];
        const size_t seq = slot.Sequence.load(std::memory_order_acquire);
        if (seq == pos) {
            if (tail_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) {
                slot.Event = e;
                // The release publishes the event to the engine thread.
                slot.Sequence.store(pos + 1, std::memory_order_release);
                return true;
            }
        } else if (seq < pos) {
            // The slot still holds an event of the previous lap: the queue is full.
            dropped_.fetch_add(1, std::memory_order_relaxed);
            ods("Live event queue full: event %02X dropped", e.Ctrl);
            return false;
        } else {
            pos = tail_.load(std::memory_order_relaxed);
        }
    }
}

size_t LiveEventQueue::TakeAll(TMidiEvent* out) {
    size_t n = 0;
    for (; n < kCapacity; ++n) {
        Slot& slot = slots_[head_ % kCapacity];
        // A claimed slot not yet published ends the take; its event opens the next one.
        if (slot.Sequence.load(std::memory_order_acquire) != head_ + 1) break;
        out[n] = slot.Event;
        slot.Sequence.store(head_ + kCapacity, std::memory_order_release);
        ++head_;
    }
    return n;
}

} // namespace tv::engine
