// Where a chunk's lanes, sorted by kind, are cut into batches. A batch runs the smallest kernel
// variant covering all its lanes (lane_kernel.h), so a few lanes of one kind batched with the
// next kind make the whole batch run a more general variant; the cuts here take the least
// estimated kernel cost.
#pragma once
#include "engine/voice/lane_classes.h"

#include <cstdint>

namespace tv::engine::voice_loop {

// Lane kinds in sort order: the released kinds from the most to the least general, then the
// key-down ones from the least to the most general, so that the released and key-down lanes meet
// where a batch mixing them costs least.
constexpr int kLaneKinds = 36;
constexpr int LaneKind(const LaneClasses& c) {
    const int rest = (c.Mod * 2 + (c.Extras ? 1 : 0)) * 2 + (c.Filter ? 1 : 0);
    return c.Env == kEnvReleased ? 11 - rest : 12 * (c.Env + 1) + rest;
}
constexpr LaneClasses ClassesOf(int kind) {
    const int env = kind < 12 ? kEnvReleased : kind / 12 - 1;
    const int rest = kind < 12 ? 11 - kind : kind % 12;
    return {env, rest / 4, (rest & 2) != 0, (rest & 1) != 0};
}

// Cuts rows [0, rows) (at most kLaneChunk) of the given kinds into batches of at most width
// lanes, len samples long, with the least estimated cost; writes the lanes of each batch to
// sizes and returns the batch count.
int CutBatches(const uint8_t* kinds, int rows, int width, int len, uint8_t* sizes);

} // namespace tv::engine::voice_loop
