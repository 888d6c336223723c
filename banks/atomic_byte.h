// A byte that render threads write while the window thread may read it (round-robin
// counters, dimension values, skip flags). Relaxed order; copying takes a snapshot so the
// records that hold one stay copyable.
#pragma once
#include <atomic>
#include <cstdint>

namespace tv {

class TAtomicByte {
public:
    TAtomicByte(uint8_t value = 0) : value_(value) {}
    TAtomicByte(const TAtomicByte& other) : value_(other.load()) {}
    TAtomicByte& operator=(const TAtomicByte& other) {
        store(other.load());
        return *this;
    }
    TAtomicByte& operator=(uint8_t value) {
        store(value);
        return *this;
    }
    operator uint8_t() const { return load(); }

    uint8_t load() const { return value_.load(std::memory_order_relaxed); }
    void store(uint8_t value) { value_.store(value, std::memory_order_relaxed); }

private:
    std::atomic<uint8_t> value_;
};

} // namespace tv
