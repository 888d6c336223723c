/*
 * Every logging call ends in Emit, which hands the line to an installed capture or, if the gate is
 * open, to stderr. One mutex guards both the sink and the output, while the gate is an atomic
 * filled from the environment on first use.
 */
#include "platform/log.h"

#include "platform/format.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace tv {
namespace {

std::mutex& LogMutex() {
    static std::mutex m;
    return m;
}

LogSink& Capture() {
    static LogSink sink;
    return sink;
}

std::atomic<int>& Gate() {
    static std::atomic<int> gate{-1}; // -1: not read yet
    return gate;
}

void Emit(const std::string& text) {
    std::lock_guard lock(LogMutex());
    if (Capture()) {
        // The sink runs with the mutex held, so it must not log or change the capture itself.
        Capture()(text);
        return;
    }
    if (!LogEnabled()) return;
    std::fprintf(stderr, "%s\n", text.c_str());
}

} // namespace

void RefreshLogGate() {
    Gate() = std::getenv("TONVALE_DEBUG") != nullptr ? 1 : 0;
}

bool LogEnabled() {
    if (Gate() < 0) RefreshLogGate();
    return Gate() == 1;
}

void SetLogCapture(LogSink sink) {
    std::lock_guard lock(LogMutex());
    Capture() = std::move(sink);
}

void ods(const std::string& text) {
    Emit(text);
}

// A plain string literal picks this overload, so a "%" in it is read as a format; a std::string is
// logged as it stands.
void ods(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string s = VFormat(fmt, args);
    va_end(args);
    Emit(s);
}

void Info(const std::string& text) {
    Emit(text);
}

void Info(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string s = VFormat(fmt, args);
    va_end(args);
    Emit(s);
}

} // namespace tv
