// Counts the live engine's blocks and remembers the first that is not silent, for the
// note-on-to-sound benchmarks; the counter is cleared before each note.
#pragma once
#include "engine/live/render_live.h"

#include <atomic>
#include <cstdint>

namespace tv::bench {

struct FirstLoudBlock {
    std::atomic<uint64_t> blocks{0}, firstLoud{0};

    // Watches the engine's blocks until the object goes.
    FirstLoudBlock() {
        engine::TRenderLive::SetObserver({.OnBlock = [this](const int16_t* f, int count) {
            const uint64_t b = blocks.fetch_add(1) + 1;
            for (int i = 0; i < 2 * count; ++i)
                if (f[i] != 0) {
                    uint64_t none = 0;
                    firstLoud.compare_exchange_strong(none, b);
                    break;
                }
        }});
    }
    ~FirstLoudBlock() { engine::TRenderLive::SetObserver({}); }
    FirstLoudBlock(const FirstLoudBlock&) = delete;
    FirstLoudBlock& operator=(const FirstLoudBlock&) = delete;
};

} // namespace tv::bench
