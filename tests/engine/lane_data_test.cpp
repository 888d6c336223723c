// Where the lanes' sample data lie: a batch whose lanes read data gigabytes apart (each at its own
// address) renders bit for bit what it renders with the same data side by side (read at offsets
// from the first lane's), on every lane kernel this CPU runs.
#include "engine/voice/lane_batch.h"
#include "runnable_lane_kernels.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace tv::test {
namespace {

constexpr int kSamples = 3000;
constexpr int kLen = 700;

// Steady looping lanes at different positions and steps over the data of each lane.
std::vector<float> RenderSteady(const engine::LaneKernels& k, const std::vector<int16_t*>& data) {
    const int lanes = int(data.size());
    std::vector<float> out(size_t(lanes) * kLen);
    engine::LaneBatch b{};
    b.Lanes = lanes;
    b.Len = kLen;
    for (int l = 0; l < lanes; ++l) {
        b.Out[l] = &out[size_t(l) * kLen];
        b.Data[l] = data[size_t(l)];
        b.Flags[l] = engine::kLaneLooping;
        b.J0[l] = 100000;
        b.Idx[l] = 1 + 97 * l;
        b.LoopStart[l] = 1000;
        b.LoopEnd[l] = 2000 + l;
        b.LoopLength[l] = b.LoopEnd[l] - b.LoopStart[l] + 1;
        b.Size[l] = kSamples - 10;
        b.SafeLast[l] = kSamples - 10;
        b.Env[l] = b.Sustain[l] = 1;
        b.Delay[l] = b.Attack[l] = b.Hold[l] = -1;
        b.Release[l] = 1000000;
        b.ModVol[l] = b.VibVol[l] = b.Pressure[l] = 0.5f + 0.1f * float(l);
        b.PW[l] = b.PitchFactor[l] = 1.3f + 0.7f * float(l);
        b.VolL[l] = b.VolR[l] = 1;
    }
    k.Render(b);
    return out;
}

TEST(LaneDataTest, LanesGigabytesApartRenderAsLanesSideBySide) {
    const std::vector<const engine::LaneKernels*> kernels = RunnableLaneKernels();
    if (kernels.empty()) GTEST_SKIP() << "no lane kernel runs on this CPU or target";

    // Two pieces of one reserved address range, 3 GB apart: beyond 2^30 samples.
    const size_t gap = size_t(3) << 30, bytes = kSamples * sizeof(int16_t);
    void* area =
        mmap(nullptr, gap + bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (area == MAP_FAILED) GTEST_SKIP() << "no room for 3 GB of address space";
    auto* base = static_cast<char*>(area);
    ASSERT_EQ(mprotect(base, bytes, PROT_READ | PROT_WRITE), 0);
    ASSERT_EQ(mprotect(base + gap, bytes, PROT_READ | PROT_WRITE), 0);
    std::vector<int16_t> sideBySide(2 * size_t(kSamples));
    for (int i = 0; i < kSamples; ++i) {
        const auto x = int16_t(std::lround(20000 * std::sin(0.05 * i) + 9000 * std::sin(0.31 * i)));
        sideBySide[size_t(i)] = sideBySide[size_t(kSamples + i)] = x;
    }
    auto* first = reinterpret_cast<int16_t*>(base);
    auto* far = reinterpret_cast<int16_t*>(base + gap);
    std::memcpy(first, sideBySide.data(), bytes);
    std::memcpy(far, sideBySide.data(), bytes);

    for (const engine::LaneKernels* k : kernels) {
        SCOPED_TRACE(k->Name);
        for (int lanes : {2, k->Width}) {
            std::vector<int16_t*> nearData, farData;
            for (int l = 0; l < lanes; ++l) {
                nearData.push_back(&sideBySide[size_t(l % 2) * kSamples]);
                farData.push_back(l % 2 ? far : first);
            }
            const std::vector<float> expected = RenderSteady(*k, nearData);
            const std::vector<float> got = RenderSteady(*k, farData);
            EXPECT_EQ(std::memcmp(got.data(), expected.data(), got.size() * sizeof(float)), 0)
                << lanes << " lanes";
            float peak = 0;
            for (float x : expected)
                peak = std::max(peak, std::abs(x));
            EXPECT_GT(peak, 1000);
        }
    }
    munmap(area, gap + bytes);
}

} // namespace
} // namespace tv::test
