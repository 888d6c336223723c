// The floating-point mode of a thread: whether denormal numbers are flushed to zero. The render
// threads flush them (decaying filter and reverb tails would otherwise sink into denormals, which
// are many times slower to compute), and every thread that renders part of their pieces computes
// in the same mode, so the numbers do not depend on which thread computed them.
#pragma once
#include <cstdint>

namespace tv::engine {

struct FloatMode {
    uint32_t Bits = 0;
    bool operator==(const FloatMode&) const = default;
};

FloatMode ThisThreadFloatMode();
void SetThisThreadFloatMode(FloatMode mode);
// Flush-to-zero and denormals-are-zero on the calling thread.
void FlushDenormalsOnThisThread();

} // namespace tv::engine
