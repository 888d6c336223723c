/*
 * Holds one process-wide sink and passes it the exceptions that escape work run through
 * RunGuarded.
 */
#include "platform/crash/guarded_thread.h"

#include "platform/crash/throw_trace.h"

#include <mutex>

namespace tv {
namespace {

std::mutex sinkMutex;
ThreadExceptionSink& Sink() {
    static ThreadExceptionSink sink;
    return sink;
}

} // namespace

void SetThreadExceptionSink(ThreadExceptionSink sink) {
    std::lock_guard lock(sinkMutex);
    Sink() = std::move(sink);
}

void RunGuarded(const std::string& description, const std::function<void()>& work) {
    try {
        work();
    } catch (...) {
        ThreadExceptionSink sink;
        {
            // The sink is copied under the lock but called outside it, so it can install another
            // sink without deadlock.
            std::lock_guard lock(sinkMutex);
            sink = Sink();
        }
        if (!sink) throw;
        sink(std::current_exception(), LastThrowTrace(), description);
    }
}

} // namespace tv
