// Batch cuts of the lane chunks by a cost estimate per kernel variant.
#include "engine/voice/lane_batch_cuts.h"

#include "engine/voice/voice_loop_parts.h"

#include <algorithm>
#include <array>
#include <climits>

namespace tv::engine::voice_loop {

namespace {

// Instructions per sample of each kernel variant (VariantIndex), measured with the AVX2 kernels
// on the example song; those it does not run are estimated by adding each part's mean share.
constexpr std::array<int, kLaneVariants> kVariantCost = {
    120, 180, 148, 208, 144, 201, 168, 228, 170, 230, 198, 286, // steady
    205, 229, 235, 295, 218, 325, 255, 315, 257, 317, 285, 351, // moving
    174, 224, 192, 252, 189, 240, 212, 272, 214, 274, 242, 322, // released
    194, 336, 304, 364, 213, 380, 324, 384, 326, 386, 354, 420, // mixed
};
// Instructions of a batch besides its samples: the loads and stores around the loop.
constexpr int kBatchCost = 500;

// What a set of lanes needs as bits, so that a batch's needs are the OR of its lanes'.
constexpr uint32_t kNeedMoving = 1, kNeedReleased = 2, kNeedKeyDown = 4, kNeedModEnv = 8,
                   kNeedModLfo = 16, kNeedExtras = 32, kNeedFilter = 64, kNeedCount = 128;
constexpr uint32_t NeedsOf(const LaneClasses& c) {
    return (c.Env == kEnvMoving ? kNeedMoving : 0) |
           (c.Env == kEnvReleased ? kNeedReleased : kNeedKeyDown) |
           (c.Mod >= kModEnvelope ? kNeedModEnv : 0) | (c.Mod == kModAll ? kNeedModLfo : 0) |
           (c.Extras ? kNeedExtras : 0) | (c.Filter ? kNeedFilter : 0);
}
// The cost per sample of the variant covering each set of needs (lane_kernel.h's RenderLanes).
constexpr std::array<int, kNeedCount> kNeedsCost = [] {
    std::array<int, kNeedCount> cost{};
    for (uint32_t n = 0; n < kNeedCount; ++n) {
        const bool released = n & kNeedReleased, keyDown = n & kNeedKeyDown;
        const int env = released && keyDown ? kEnvMixed
                        : released          ? kEnvReleased
                        : n & kNeedMoving   ? kEnvMoving
                                            : kEnvSteady;
        const int mod = ModClassOf(n & kNeedModLfo, n & kNeedModEnv);
        cost[n] = kVariantCost[size_t(
            VariantIndex({env, mod, (n & kNeedExtras) != 0, (n & kNeedFilter) != 0}))];
    }
    return cost;
}();

} // namespace

int CutBatches(const uint8_t* kinds, int rows, int width, int len, uint8_t* sizes) {
    std::array<uint8_t, kLaneChunk> needs;
    for (int r = 0; r < rows; ++r)
        needs[size_t(r)] = uint8_t(NeedsOf(ClassesOf(kinds[r])));
    // best[j]: least cost of rows [0, j); last[j]: the lanes of its last batch.
    std::array<int64_t, kLaneChunk + 1> best{};
    std::array<uint8_t, kLaneChunk + 1> last{};
    for (int j = 1; j <= rows; ++j) {
        uint32_t cover = 0;
        best[size_t(j)] = INT64_MAX;
        for (int i = j - 1; i >= 0 && i >= j - width; --i) {
            cover |= needs[size_t(i)];
            const int64_t cost = best[size_t(i)] + int64_t(kNeedsCost[cover]) * len + kBatchCost;
            if (cost < best[size_t(j)]) {
                best[size_t(j)] = cost;
                last[size_t(j)] = uint8_t(j - i);
            }
        }
    }
    int batches = 0;
    for (int j = rows; j > 0; j -= last[size_t(j)])
        ++batches;
    for (int j = rows, n = batches; j > 0; j -= last[size_t(j)])
        sizes[--n] = last[size_t(j)];
    return batches;
}

} // namespace tv::engine::voice_loop
