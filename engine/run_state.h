// Run state shared by the engine's threads: a request to stop the current render, set by the
// user or by a failing note start and read by the render loop.
#pragma once
#include <atomic>

namespace tv::engine {

inline std::atomic<bool>& StopRequested() {
    static std::atomic<bool> flag{false};
    return flag;
}

} // namespace tv::engine
