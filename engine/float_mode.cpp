#include "engine/float_mode.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace tv::engine {

#if defined(__SSE__)
// The low six bits of the control register are the thread's own exception flags, not its mode.
constexpr uint32_t kFlags = 0x3F;

FloatMode ThisThreadFloatMode() {
    return {_mm_getcsr() & ~kFlags};
}

void SetThisThreadFloatMode(FloatMode mode) {
    _mm_setcsr((_mm_getcsr() & kFlags) | mode.Bits);
}

void FlushDenormalsOnThisThread() {
    _mm_setcsr(_mm_getcsr() | 0x8040); // flush-to-zero and denormals-are-zero
}
#else
FloatMode ThisThreadFloatMode() {
    return {};
}

void SetThisThreadFloatMode(FloatMode) {}

void FlushDenormalsOnThisThread() {}
#endif

} // namespace tv::engine
