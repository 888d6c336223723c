// Storage for the voice and note records: slots of one record size kept on a free list, so that
// starting and ending notes does not touch the heap once the pool holds enough slots (a render
// reserves them at its start). Taking and giving back are lock-free and safe from any thread:
// the render thread starts notes while workers end them. Slots are never returned to the heap.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace tv::engine {

template <size_t Size, size_t Align> class RecordPool {
public:
    // The storage of one record.
    void* Take() {
        uint64_t head = head_.load(std::memory_order_acquire);
        for (;;) {
            const uint32_t index = uint32_t(head);
            if (index == kNone) {
                Grow(kChunk);
                head = head_.load(std::memory_order_acquire);
                continue;
            }
            const uint32_t next = At(index).Next.load(std::memory_order_relaxed);
            // The tag in the upper half makes a head that was taken and given back meanwhile
            // compare unequal.
            const uint64_t taken = ((head >> 32) + 1) << 32 | next;
            if (head_.compare_exchange_weak(head, taken, std::memory_order_acquire,
                                            std::memory_order_acquire)) {
                Slot& slot = At(index);
                Unpoison(slot);
                return slot.Storage;
            }
        }
    }

    // Gives back storage that Take returned (the record is destroyed already).
    void Give(void* storage) {
        Slot& slot = *static_cast<Slot*>(storage);
        Poison(slot);
        uint64_t head = head_.load(std::memory_order_relaxed);
        uint64_t given;
        do {
            slot.Next.store(uint32_t(head), std::memory_order_relaxed);
            given = ((head >> 32) + 1) << 32 | slot.Index;
        } while (!head_.compare_exchange_weak(head, given, std::memory_order_release,
                                              std::memory_order_relaxed));
    }

    // Makes sure the pool holds at least `records` slots.
    void Reserve(size_t records) {
        const size_t have = size_t(count_.load(std::memory_order_acquire));
        if (records > have) Grow(records - have);
    }
    size_t Slots() const { return size_t(count_.load(std::memory_order_acquire)); }

private:
    struct Slot {
        alignas(Align) unsigned char Storage[Size]; // first: the record's address is the slot's
        std::atomic<uint32_t> Next{kNone};
        uint32_t Index = 0;
    };
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    static constexpr uint32_t kChunkBits = 8;
    static constexpr uint32_t kChunk = 1u << kChunkBits;
    static constexpr uint32_t kMaxChunks = 1u << 12;

    Slot& At(uint32_t index) {
        return chunks_[index >> kChunkBits].load(std::memory_order_acquire)[index & (kChunk - 1)];
    }

    // Adds chunks of slots for at least `records` more records and puts them on the free list.
    void Grow(size_t records) {
        std::lock_guard lock(grow_);
        while (records > 0) {
            const uint32_t first = count_.load(std::memory_order_relaxed);
            const uint32_t chunk = first >> kChunkBits;
            if (chunk >= kMaxChunks) throw std::bad_alloc();
            owned_[chunk] = std::make_unique<Slot[]>(kChunk);
            Slot* slots = owned_[chunk].get();
            for (uint32_t i = 0; i < kChunk; ++i) {
                slots[i].Index = first + i;
                slots[i].Next.store(i + 1 < kChunk ? first + i + 1 : kNone,
                                    std::memory_order_relaxed);
                Poison(slots[i]);
            }
            chunks_[chunk].store(slots, std::memory_order_release);
            count_.store(first + kChunk, std::memory_order_release);
            // The chunk's chain goes in front of the free list.
            uint64_t head = head_.load(std::memory_order_relaxed);
            uint64_t given;
            do {
                slots[kChunk - 1].Next.store(uint32_t(head), std::memory_order_relaxed);
                given = ((head >> 32) + 1) << 32 | first;
            } while (!head_.compare_exchange_weak(head, given, std::memory_order_release,
                                                  std::memory_order_relaxed));
            records = records > kChunk ? records - kChunk : 0;
        }
    }

    // Free slots are poisoned for the address sanitizer, so a record used after its end is found.
    static void Poison([[maybe_unused]] Slot& slot) {
#if defined(__SANITIZE_ADDRESS__)
        ASAN_POISON_MEMORY_REGION(slot.Storage, Size);
#endif
    }
    static void Unpoison([[maybe_unused]] Slot& slot) {
#if defined(__SANITIZE_ADDRESS__)
        ASAN_UNPOISON_MEMORY_REGION(slot.Storage, Size);
#endif
    }

    std::atomic<uint64_t> head_{kNone}; // tag << 32 | index of the first free slot
    std::atomic<uint32_t> count_{0};
    std::unique_ptr<std::atomic<Slot*>[]> chunks_ { new std::atomic<Slot*>[ kMaxChunks ]() };
    std::unique_ptr<std::unique_ptr<Slot[]>[]> owned_ { new std::unique_ptr<Slot[]>[ kMaxChunks ] };
    std::mutex grow_;
};

} // namespace tv::engine
