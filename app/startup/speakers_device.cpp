/*
 * Tries the sound card first and falls back to the real-time null device only when that open
 * reports aoBadDevice, so that playing goes on in time without a card.
 */
#include "app/startup/speakers_device.h"

#include "platform/audio_null.h"
#include "platform/log.h"
#ifdef TONVALE_RTAUDIO
#include "platform/audio_rtaudio.h"
#endif

namespace tv {

int SpeakersDevice::Open(uint32_t sampleRate, uint32_t blockFrames, AudioPull& pull) {
#ifdef TONVALE_RTAUDIO
    inner_ = std::make_unique<RtAudioDevice>(RtAudioDevice::Api::Any, device_);
    const int result = inner_->Open(sampleRate, blockFrames, pull);
    // Any other result, success or error, goes to the caller with the RtAudio device kept in
    // inner_.
    if (result != aoBadDevice) return result;
    ods("No audio output device: the speakers play silently");
#endif
    silent_ = true;
    inner_ = std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::RealTime);
    return inner_->Open(sampleRate, blockFrames, pull);
}

bool AudioOutputPresent() {
#ifdef TONVALE_RTAUDIO
    return RtAudioDevice::AnyDevice();
#else
    return false;
#endif
}

} // namespace tv
