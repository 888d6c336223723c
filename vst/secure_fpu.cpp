#include "vst/secure_fpu.h"

namespace tv {

void SecureFpu() {
#if defined(__i386__) || defined(__x86_64__)
    unsigned short control;
    asm volatile("fnstcw %0" : "=m"(control));
    control |= 0x3F; // invalid, denormal, zero divide, overflow, underflow, precision
    asm volatile("fldcw %0" : : "m"(control));
    unsigned mxcsr;
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    mxcsr |= 0x1F80; // the same six, in SSE's mask bits
    asm volatile("ldmxcsr %0" : : "m"(mxcsr));
#endif
}

} // namespace tv
