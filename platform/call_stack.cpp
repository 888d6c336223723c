/*
 * Logs the calling thread's stack, at most 64 frames deep.
 */
#include "platform/call_stack.h"

#include "platform/log.h"

#include <cstdlib>
#include <execinfo.h>

namespace tv {

void Show_Stack() {
    void* frames[64];
    const int count = backtrace(frames, 64);
    char** names = backtrace_symbols(frames, count);
    // Frame 0 is this routine.
    for (int i = 1; i < count; ++i)
        ods("  %s", names ? names[i] : "?");
    // One free covers the array and its strings; null is allowed.
    std::free(names);
}

} // namespace tv
