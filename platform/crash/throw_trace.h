// The call stack of the last C++ throw on each thread, kept by interposing the runtime's throw
// function (which then runs as usual). Addresses only: names are looked up for a report.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tv {

// The calling thread's last throw site, innermost frame first (the throw function's own frame
// left out); empty when nothing was thrown on this thread.
std::vector<uintptr_t> LastThrowTrace();

// One frame with its names looked up.
struct TraceFrame {
    uintptr_t Address = 0;
    std::string Module; // the program or library file
    uintptr_t ModuleOffset = 0;
    std::string Function; // demangled; empty when unknown
    uintptr_t FunctionOffset = 0;
};
std::vector<TraceFrame> ResolveTrace(const std::vector<uintptr_t>& addresses);

// The demangled name of a type name as std::type_info gives it.
std::string Demangle(const char* mangled);

} // namespace tv
