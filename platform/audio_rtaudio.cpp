#include "platform/audio_rtaudio.h"

#include "platform/log.h"

#include <rtaudio/RtAudio.h>

namespace tv {

struct RtAudioDevice::Impl {
    RtAudio::Api api;
    int device;
    std::unique_ptr<RtAudio> audio;
    AudioPull* pull = nullptr;
};

namespace {

RtAudio::Api ToRtApi(RtAudioDevice::Api api) {
    switch (api) {
    case RtAudioDevice::Api::Alsa:
        return RtAudio::LINUX_ALSA;
    case RtAudioDevice::Api::Pulse:
        return RtAudio::LINUX_PULSE;
    case RtAudioDevice::Api::Jack:
        return RtAudio::UNIX_JACK;
    case RtAudioDevice::Api::Any:
        break;
    }
    return RtAudio::UNSPECIFIED;
}

int Play(void* out, void*, unsigned int frames, double, RtAudioStreamStatus, void* user) {
    static_cast<AudioPull*>(user)->Pull(static_cast<int16_t*>(out), frames);
    return 0;
}

int ErrorCode(const RtAudioError& e) {
    switch (e.getType()) {
    case RtAudioError::NO_DEVICES_FOUND:
    case RtAudioError::INVALID_DEVICE:
        return aoBadDevice;
    default:
        return aoError;
    }
}

} // namespace

RtAudioDevice::RtAudioDevice(Api api, int device)
    : impl_(std::make_unique<Impl>(Impl{ToRtApi(api), device, nullptr, nullptr})) {}

RtAudioDevice::~RtAudioDevice() {
    Close();
}

int RtAudioDevice::Open(uint32_t sampleRate, uint32_t blockFrames, AudioPull& pull) {
    try {
        impl_->audio = std::make_unique<RtAudio>(impl_->api);
        impl_->audio->showWarnings(false);
        if (impl_->audio->getDeviceCount() == 0) {
            impl_->audio.reset();
            return aoBadDevice;
        }
        RtAudio::StreamParameters out;
        out.deviceId =
            impl_->device < 0 ? impl_->audio->getDefaultOutputDevice() : unsigned(impl_->device);
        out.nChannels = 2;
        RtAudio::StreamOptions options;
        options.streamName = "Tonvale";
        unsigned int frames = blockFrames;
        impl_->pull = &pull;
        impl_->audio->openStream(&out, nullptr, RTAUDIO_SINT16, sampleRate, &frames, Play, &pull,
                                 &options);
        return aoOk;
    } catch (const RtAudioError& e) {
        ods("RtAudio open: %s", e.what());
        impl_->audio.reset();
        return ErrorCode(e);
    }
}

int RtAudioDevice::Start() {
    if (!impl_->audio || !impl_->audio->isStreamOpen()) return aoNotOpen;
    try {
        if (!impl_->audio->isStreamRunning()) impl_->audio->startStream();
        return aoOk;
    } catch (const RtAudioError& e) {
        ods("RtAudio start: %s", e.what());
        return ErrorCode(e);
    }
}

void RtAudioDevice::Stop() {
    if (!impl_->audio || !impl_->audio->isStreamRunning()) return;
    try {
        impl_->audio->abortStream();
    } catch (const RtAudioError& e) {
        ods("RtAudio stop: %s", e.what());
    }
}

void RtAudioDevice::Close() {
    if (!impl_->audio) return;
    Stop();
    try {
        if (impl_->audio->isStreamOpen()) impl_->audio->closeStream();
    } catch (const RtAudioError& e) {
        ods("RtAudio close: %s", e.what());
    }
    impl_->audio.reset();
}

} // namespace tv
