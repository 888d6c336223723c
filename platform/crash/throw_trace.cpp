/*
 * Records the stack at each throw expression by defining __cxa_throw itself and then forwarding to
 * the runtime's version. Each thread keeps only its latest record, so LastThrowTrace must be read
 * before that thread throws again.
 */
#include "platform/crash/throw_trace.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <cstring>
#include <typeinfo>

namespace tv {
namespace {

constexpr int kMaxFrames = 64;

struct ThrowSite {
    void* Frames[kMaxFrames];
    int Count = 0;
};
thread_local ThrowSite lastThrow;

using ThrowFunction = void (*)(void*, std::type_info*, void (*)(void*));

ThrowFunction NextThrow() {
    // RTLD_NEXT skips this definition and finds the next one in search order; the lookup runs
    // once.
    static const auto next = reinterpret_cast<ThrowFunction>(dlsym(RTLD_NEXT, "__cxa_throw"));
    return next;
}

} // namespace

// The throw function's own frame (a sanitizer's stack walker may add one before it).
bool InThrowFunction(void* address) {
    Dl_info info{};
    return dladdr(address, &info) != 0 && info.dli_sname &&
           std::strcmp(info.dli_sname, "__cxa_throw") == 0;
}

std::vector<uintptr_t> LastThrowTrace() {
    int first = 0;
    // If frame 1 is the throw function, the trace starts at frame 2; without a match nothing is
    // dropped.
    for (int i = 0; i < lastThrow.Count && i < 3; ++i)
        if (InThrowFunction(lastThrow.Frames[i])) first = i + 1;
    std::vector<uintptr_t> trace;
    for (int i = first; i < lastThrow.Count; ++i)
        trace.push_back(reinterpret_cast<uintptr_t>(lastThrow.Frames[i]));
    return trace;
}

} // namespace tv

extern "C" [[noreturn]] void __cxa_throw(void* object, std::type_info* type,
                                         void (*destructor)(void*)) {
    tv::lastThrow.Count = backtrace(tv::lastThrow.Frames, tv::kMaxFrames);
    tv::NextThrow()(object, type, destructor);
    __builtin_unreachable();
}
