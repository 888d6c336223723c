// The channel level pairs of the last block, read by the Synth Rack's meters while a render
// writes them.
#pragma once
#include <array>
#include <atomic>
#include <cstdint>

namespace tv::engine {

struct ChannelLevelPair {
    std::atomic<float> left{0}, right{0};
};

using ChannelLevels = std::array<ChannelLevelPair, 64>;

// For each channel with note data: the largest absolute left and right sample of the block.
void HandleChannelVolumes(const bool* hasNoteData, const float* const* chnlBufL,
                          const float* const* chnlBufR, uint32_t frames, ChannelLevels& levels);

} // namespace tv::engine
