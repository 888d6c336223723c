// Audio input from the sound card through RtAudio (ALSA, PulseAudio or JACK). Built only where
// the RtAudio library is linked (TONVALE_RTAUDIO).
#pragma once
#include "platform/audio_in.h"
#include "platform/audio_rtaudio.h"

#include <memory>

namespace tv {

class RtAudioInDevice final : public AudioInDevice {
public:
    // device < 0: the system's default input.
    explicit RtAudioInDevice(RtAudioDevice::Api api = RtAudioDevice::Api::Any, int device = -1);
    ~RtAudioInDevice() override;

    // 16- and 24-bit integer and 32-bit float samples (8-bit WAV data are unsigned, which the
    // library does not deliver). 2 when there is no input device, 1 on other failures.
    int Open(const AudioInFormat& format, AudioPush& push) override;
    int Start() override;
    void Stop() override;
    void Close() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tv
