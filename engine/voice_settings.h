// Engine values the voice model reads besides the voice itself: the output rate and the
// release-slope option. The render start and the options set them between renders.
#pragma once

namespace tv::engine {

struct VoiceModelSettings {
    int SamplesPerSec = 44100;
    // [Options] "Release Env Decay": 0 makes releases x 1.4, 1 leaves them, 2 makes them x 0.8.
    int ReleaseEnvDecay = 1;
};

inline VoiceModelSettings& VoiceSettings() {
    static VoiceModelSettings settings;
    return settings;
}

} // namespace tv::engine
