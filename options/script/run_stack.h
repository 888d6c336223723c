// Runs a function on a stack of its own on the calling thread, so deep script recursion has
// room while host callbacks (windows, message boxes) still run on the window thread. The stack
// is reserved, not committed: only the pages a run touches take memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tv::script {

class RunStack {
public:
    explicit RunStack(size_t size);
    ~RunStack();
    RunStack(const RunStack&) = delete;
    RunStack& operator=(const RunStack&) = delete;

    // Calls work on this stack and returns when it returns; an exception it throws is thrown
    // again here. Without a stack (the reservation failed) work runs on the caller's stack.
    void run(const std::function<void()>& work);
    // Usable bytes; 0 when the reservation failed.
    size_t size() const { return size_; }

private:
    void* base_ = nullptr; // lowest address of the reservation (its guard page)
    size_t size_ = 0;
};

} // namespace tv::script
