// The gate through which the editors write to a bank while the live engine sounds: each write
// runs on the engine thread before a block starts, never while a voice is being set up.
#include "engine/live/render_live.h"

#include <algorithm>
#include <chrono>

namespace tv::engine {

void TRenderLive::RunGateWrites() {
    std::lock_guard lock(gateMutex_);
    if (gateWrites_.empty()) return;
    for (const std::function<void()>* write : gateWrites_)
        (*write)();
    gateWrites_.clear();
    endSignal_.notify_all();
}

bool TRenderLive::RunBetweenBlocks(const std::function<void()>& write, int timeoutMs) {
    auto pending = [&] {
        return std::find(gateWrites_.begin(), gateWrites_.end(), &write) != gateWrites_.end();
    };
    {
        std::lock_guard lock(gateMutex_);
        gateWrites_.push_back(&write);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock lock(endMutex_);
    for (;;) {
        const bool ended = ended_;
        lock.unlock();
        {
            std::lock_guard gate(gateMutex_);
            if (!pending()) return true;
            // An ended engine takes no more blocks; a late one gets the write withdrawn.
            if (ended || std::chrono::steady_clock::now() >= until) {
                std::erase(gateWrites_, &write);
                if (!ended) return false;
                write();
                return true;
            }
        }
        Host().ProcessMessages();
        lock.lock();
        endSignal_.wait_for(lock, std::chrono::milliseconds(2));
    }
}

} // namespace tv::engine
