// The parts of the MIDI channel state that the voice start and the modulators read: the last
// value of every controller number with its channel, and per channel the pitch-bend range and
// the scaled pitch-wheel position. The render owns one; its render thread writes it.
#pragma once
#include <array>
#include <cstdint>

namespace tv::engine {

constexpr int kNumChannels = 64;
// Pitch-bend range in semitones / 127 after a reset: 2 semitones.
constexpr float kDefaultPitchRange = 0.015748031f;
// History channel of a controller number never sent in this render.
constexpr uint8_t kNoHistoryChannel = 0xFF;

struct TCCHistoryEntry {
    uint8_t Chnl = kNoHistoryChannel;
    uint8_t Value = 0;
};

struct ChannelState {
    ChannelState() { PitchRange.fill(kDefaultPitchRange); }
    // Per controller number: the channel and value of its last message on any channel.
    std::array<TCCHistoryEntry, 128> CCHistory{};
    std::array<float, kNumChannels> PitchRange;    // bend range in semitones / 127
    std::array<float, kNumChannels> CPitchWheel{}; // 0..1, centre 0.5; 0 = never set
};

// Wheel position 0..1 of a signed 14-bit pitch-wheel value (-8192..8191).
inline float ScalePitchWheel(int v) {
    return (v + 8192) / 16384.0f;
}

} // namespace tv::engine
