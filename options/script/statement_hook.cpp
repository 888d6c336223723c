/*
 * Rations the host's event callback by clock readings, counting from the hook's construction.
 */
#include "options/script/statement_hook.h"

namespace tv::script {

StatementHook::StatementHook(std::function<void()> processEvents, Clock clock)
    : processEvents_(std::move(processEvents)), clock_(std::move(clock)), last_(clock_()) {}

void StatementHook::operator()() {
    auto now = clock_();
    if (now - last_ < kInterval) return;
    // Taken before the callback runs, so time spent inside it counts toward the next interval.
    last_ = now;
    processEvents_();
}

void StatementHook::install(Engine& engine) {
    engine.setStatementHandler([this](const std::string&, int) { (*this)(); });
}

} // namespace tv::script
