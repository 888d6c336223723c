// A child program started by a test: killed and reaped when the test leaves, whether it
// passed or failed, so no program outlives its test and holds the test runner's pipes.
#pragma once
#include "platform/process.h"

#include <signal.h>

#include <chrono>

namespace tv::test {

class TestChild : public ChildProcess {
public:
    ~TestChild() {
        if (Started() && Running()) {
            Signal(SIGKILL);
            WaitFor(std::chrono::seconds(5));
        }
    }
};

} // namespace tv::test
