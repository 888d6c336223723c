// The MIDI channel state of a render: smoothed volume, expression, pressure, mod wheel and pan,
// pitch wheel and range, pedals, portamento, per-key pressure, RPN tuning and the last value of
// every controller number. The render owns one; its render thread writes it.
#pragma once
#include <algorithm>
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

// No registered parameter selected.
constexpr uint8_t kNoRpn = 255;

// A controller smoothed sample by sample: Val moves by -Delta per sample while NewVal, from step
// Ix up to MaxIx.
struct TController {
    float Val = 0;
    float Delta = 0;
    uint8_t Target = 0; // raw controller value last set
    bool NewVal = false;
    int16_t MaxIx = 0;
    int16_t Ix = 0;
};
using TControllers = std::array<TController, kNumChannels>;

// Pan of one channel: Val is the position (pan - 64) / 128, Left/Right the side gains.
struct TPanRec {
    float Val = 0;
    float Delta = 0;
    float Left = 0.5f;
    float Right = 0.5f;
    uint8_t Target = 64; // last controller 10 value
    uint8_t Pan = 64;    // effective pan after the track's offset
    bool NewVal = false;
    int16_t MaxIx = 0;
    int16_t Ix = 0;
};

// Per-key pressure ramp: Current moves towards Goal by Step per sample for Count samples.
struct TKeyPressure {
    float Goal = 1;
    float Current = 1;
    float Step = 0;
    int32_t Count = 0;
};

struct ChannelState {
    ChannelState() {
        PitchRange.fill(kDefaultPitchRange);
        RpnLsb.fill(kNoRpn);
        RpnMsb.fill(kNoRpn);
        for (TController& c : CChnlPress)
            c.Val = 1;
        CReleaseTime.fill(1);
    }
    // Per controller number: the channel and value of its last message on any channel.
    std::array<TCCHistoryEntry, 128> CCHistory{};
    std::array<float, kNumChannels> PitchRange;    // bend range in semitones / 127
    std::array<float, kNumChannels> CPitchWheel{}; // 0..1, centre 0.5; 0 = never set

    TControllers CModWheel{};   // non-SoundFont vibrato depth: value x 0.02 / 127
    TControllers CChnlPress{};  // channel-pressure gain
    TControllers CExpression{}; // value^2 / 127^2
    TControllers CVolume{};     // value^2 / 127^2
    std::array<TPanRec, kNumChannels> CPan{};
    std::array<bool, kNumChannels> CHoldPedal{};
    std::array<bool, kNumChannels> CLegato{};
    std::array<bool, kNumChannels> CPortamento{};
    std::array<float, kNumChannels> CPortaTime{};   // seconds per semitone
    std::array<uint8_t, kNumChannels> CPortaCtrl{}; // portamento source note; 0 = none
    std::array<std::array<TKeyPressure, 128>, kNumChannels> CAftertouch{};

    std::array<uint8_t, kNumChannels> RpnLsb;
    std::array<uint8_t, kNumChannels> RpnMsb;
    std::array<int8_t, kNumChannels> RpnCoarseTune{}; // semitones
    std::array<float, kNumChannels> RpnFineTune{};    // cents
    std::array<uint8_t, kNumChannels> LastNote{};
    // The live engine's controllers: NRPN selection (99, 98), the filter cut-off set by NRPN
    // (absolute cents, 0 = none), controller 72's release factor (1 = unchanged) and the stored
    // values of controllers 70, 80 and 81.
    std::array<uint8_t, kNumChannels> Nrpn99{};
    std::array<uint8_t, kNumChannels> Nrpn98{};
    std::array<uint16_t, kNumChannels> FilterFcNRPN{};
    std::array<float, kNumChannels> CReleaseTime{};
    std::array<uint8_t, kNumChannels> CSoundVariation{};
    std::array<uint8_t, kNumChannels> CGeneralController5{};
    std::array<uint8_t, kNumChannels> CGeneralController6{};
    // Data entry (controllers 6 and 38): one pair for all channels.
    uint8_t DataEntryMsb = 0, DataEntryLsb = 0;
    bool DataEntryMsbSet = false, DataEntryLsbSet = false;
};

// Wheel position 0..1 of a signed 14-bit pitch-wheel value (-8192..8191). A stored 0 means
// "never moved", so full down is kept just above it and still bends by the whole range.
inline float ScalePitchWheel(int v) {
    return std::max((v + 8192) / 16384.0f, 1.0f / 65536);
}

} // namespace tv::engine
