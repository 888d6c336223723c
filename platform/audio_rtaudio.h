// The sound card through RtAudio (ALSA, PulseAudio or JACK). Built only where the RtAudio
// library is linked (TONVALE_RTAUDIO).
#pragma once
#include "platform/audio_out.h"

#include <memory>

namespace tv {

class RtAudioDevice final : public AudioDevice {
public:
    enum class Api { Any, Alsa, Pulse, Jack };
    // device < 0: the system's default output.
    explicit RtAudioDevice(Api api = Api::Any, int device = -1);
    ~RtAudioDevice() override;

    // aoBadDevice when there is no output device, aoError on other failures.
    int Open(uint32_t sampleRate, uint32_t blockFrames, AudioPull& pull) override;
    int Start() override;
    void Stop() override;
    void Close() override;

    // True when any of the system's sound servers or drivers offers a device.
    static bool AnyDevice();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tv
