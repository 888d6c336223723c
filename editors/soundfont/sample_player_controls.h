// What the sample player reads from the wave editor while it plays: the window publishes its
// loop points, volume bar, check boxes, view fields and box width here, the player reads them
// between blocks. Relaxed atomics: each value stands alone and a stale one lasts one block.
#pragma once
#include <atomic>
#include <cstdint>

namespace tv {

struct WavePlayControls {
    std::atomic<int64_t> LoopStart{0};
    std::atomic<int64_t> LoopEnd{0};
    std::atomic<int> Volume{0}; // `tbSoundVolume`, −100 (top, +10 dB) .. 100 (bottom, −10 dB)
    std::atomic<bool> LoopedChecked{false};
    std::atomic<bool> LoopedEnabled{false};
    std::atomic<bool> Sine{false}; // "Play calibration sine"
    std::atomic<bool> Only{false}; // the sine alone
    std::atomic<int64_t> ViewStart{0};
    std::atomic<int64_t> WorkingLength{0};
    std::atomic<int> Level{1};
    std::atomic<int> Width{0};             // the drawing box
    std::atomic<bool> ForgetCursor{false}; // the window redrew without the cursor

    bool Looping() const {
        return LoopedChecked.load(std::memory_order_relaxed) &&
               LoopedEnabled.load(std::memory_order_relaxed);
    }
};

template <class T> T Relaxed(const std::atomic<T>& a) {
    return a.load(std::memory_order_relaxed);
}

} // namespace tv
