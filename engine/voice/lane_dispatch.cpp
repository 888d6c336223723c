// The choice of the voice lane kernels: once per process, from the CPU and the environment.
#include "engine/voice/lane_batch.h"

#include <cstdlib>
#include <cstring>

namespace tv::engine {

#if !defined(TONVALE_LANE_KERNELS)
// Not built for this target: the scalar loop.
const LaneKernels* LaneKernelsAvx2() {
    return nullptr;
}
const LaneKernels* LaneKernelsAvx512() {
    return nullptr;
}
bool CpuHasAvx2() {
    return false;
}
bool CpuHasAvx512() {
    return false;
}
#else
bool CpuHasAvx2() {
    return __builtin_cpu_supports("avx2");
}
bool CpuHasAvx512() {
    return __builtin_cpu_supports("avx512f");
}
#endif

const LaneKernels* ChooseLaneKernels(bool avx2, bool avx512, const char* forceScalar) {
    if (forceScalar && *forceScalar && std::strcmp(forceScalar, "0") != 0) return nullptr;
    if (avx512 && LaneKernelsAvx512()) return LaneKernelsAvx512();
    if (avx2 && LaneKernelsAvx2()) return LaneKernelsAvx2();
    return nullptr;
}

const LaneKernels* ActiveLaneKernels() {
    static const LaneKernels* const chosen =
        ChooseLaneKernels(CpuHasAvx2(), CpuHasAvx512(), std::getenv("TONVALE_SCALAR_VOICES"));
    return chosen;
}

} // namespace tv::engine
