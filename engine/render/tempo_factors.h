// The speed factors in force during a render (TBPMFactor: factor F from tick When on), logged
// by the render loop whenever the Synth Rack's factor changes and read by the MIDI send-out
// thread, which plays behind the render. Entries are only appended while a render runs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace tv::engine {

struct TBPMFactor {
    float F = 1;
    int32_t When = 0;
};

class TempoFactorLog {
public:
    void Append(float factor, int32_t when) {
        std::lock_guard lock(mutex_);
        entries_.push_back({factor, when});
    }
    // Entry i when it exists.
    std::optional<TBPMFactor> At(size_t i) const {
        std::lock_guard lock(mutex_);
        if (i >= entries_.size()) return std::nullopt;
        return entries_[i];
    }
    size_t Size() const {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }

private:
    mutable std::mutex mutex_;
    std::vector<TBPMFactor> entries_;
};

} // namespace tv::engine
