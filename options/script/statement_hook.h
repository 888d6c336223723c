// Keeps a window responsive while a script runs: called after every statement, it hands the
// host's "process pending events" callback a turn only when at least 10 ms passed since the
// last one, so a statement costs no more than a clock reading.
#pragma once

#include <chrono>
#include <functional>

#include "options/script/engine.h"

namespace tv::script {

class StatementHook {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kInterval{10};

    explicit StatementHook(std::function<void()> processEvents,
                           Clock clock = &std::chrono::steady_clock::now);

    // After a statement: processes events when the interval has passed.
    void operator()();
    // Makes this hook the engine's statement handler (the hook must outlive the engine's runs).
    void install(Engine& engine);

private:
    std::function<void()> processEvents_;
    Clock clock_;
    std::chrono::steady_clock::time_point last_;
};

} // namespace tv::script
