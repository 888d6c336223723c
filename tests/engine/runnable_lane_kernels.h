// The lane kernels this CPU and build run, widest last, for tests that compare them.
#pragma once
#include "engine/voice/lane_batch.h"

#include <vector>

namespace tv::test {

inline std::vector<const engine::LaneKernels*> RunnableLaneKernels() {
    std::vector<const engine::LaneKernels*> kernels;
    if (engine::CpuHasAvx2() && engine::LaneKernelsAvx2())
        kernels.push_back(engine::LaneKernelsAvx2());
    if (engine::CpuHasAvx512() && engine::LaneKernelsAvx512())
        kernels.push_back(engine::LaneKernelsAvx512());
    return kernels;
}

} // namespace tv::test
