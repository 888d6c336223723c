// Engine values the voice model reads besides the voice itself: the output rate, the tuning
// pitch of A4, the release-slope option and the per-key scale tuning. The render start and the
// options set them between renders; the voice start reads them for every note.
#pragma once
#include <array>

namespace tv::engine {

struct VoiceModelSettings {
    int SamplesPerSec = 44100;
    // [Options] "Release Env Decay": 0 makes releases x 1.4, 1 leaves them, 2 makes them x 0.8.
    int ReleaseEnvDecay = 1;
    float A4 = 440; // tuning pitch of A4 in Hz
    // Cents added to the tuning of every key 0..127 (all zero: equal temperament).
    std::array<float, 128> TuningScale{};
};

inline VoiceModelSettings& VoiceSettings() {
    static VoiceModelSettings settings;
    return settings;
}

} // namespace tv::engine
