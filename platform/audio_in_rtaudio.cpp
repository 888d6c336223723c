// Compiled into the 64-bit tree only; the 32-bit tree has no RtAudio library.
#ifdef TONVALE_RTAUDIO
#include "platform/audio_in_rtaudio.h"

#include "platform/log.h"

#include <rtaudio/RtAudio.h>

namespace tv {

namespace {

// What the capture callback needs: where the bytes go and how many make a frame.
struct CaptureTarget {
    AudioPush* push = nullptr;
    size_t frameBytes = 0;
};

} // namespace

struct RtAudioInDevice::Impl {
    RtAudio::Api api = RtAudio::UNSPECIFIED;
    int device = -1;
    std::unique_ptr<RtAudio> audio;
    CaptureTarget target;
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

int Capture(void*, void* in, unsigned int frames, double, RtAudioStreamStatus, void* user) {
    auto* target = static_cast<CaptureTarget*>(user);
    if (in && target->push)
        target->push->Push(static_cast<const uint8_t*>(in), size_t(frames) * target->frameBytes);
    return 0;
}

bool SampleFormat(const AudioInFormat& f, RtAudioFormat& out) {
    switch (f.bits) {
    case 16:
        out = RTAUDIO_SINT16;
        return true;
    case 24:
        out = RTAUDIO_SINT24;
        return true;
    case 32:
        out = RTAUDIO_FLOAT32;
        return true;
    default:
        return false;
    }
}

} // namespace

RtAudioInDevice::RtAudioInDevice(RtAudioDevice::Api api, int device)
    : impl_(std::make_unique<Impl>()) {
    impl_->api = ToRtApi(api);
    impl_->device = device;
}

RtAudioInDevice::~RtAudioInDevice() {
    Close();
}

int RtAudioInDevice::Open(const AudioInFormat& format, AudioPush& push) {
    RtAudioFormat sampleFormat;
    if (!SampleFormat(format, sampleFormat) || format.channels < 1) return 1;
    try {
        impl_->audio = std::make_unique<RtAudio>(impl_->api);
        impl_->audio->showWarnings(false);
        if (impl_->audio->getDeviceCount() == 0) {
            impl_->audio.reset();
            return 2;
        }
        RtAudio::StreamParameters in;
        in.deviceId =
            impl_->device < 0 ? impl_->audio->getDefaultInputDevice() : unsigned(impl_->device);
        in.nChannels = format.channels;
        RtAudio::StreamOptions options;
        options.streamName = "Tonvale";
        unsigned int frames = 1024;
        impl_->target = CaptureTarget{&push, size_t(format.bits / 8) * format.channels};
        impl_->audio->openStream(nullptr, &in, sampleFormat, format.sampleRate, &frames, Capture,
                                 &impl_->target, &options);
        return 0;
    } catch (const RtAudioError& e) {
        ods("RtAudio input open: %s", e.what());
        impl_->audio.reset();
        impl_->target = CaptureTarget{};
        return e.getType() == RtAudioError::NO_DEVICES_FOUND ||
                       e.getType() == RtAudioError::INVALID_DEVICE
                   ? 2
                   : 1;
    }
}

int RtAudioInDevice::Start() {
    if (!impl_->audio || !impl_->audio->isStreamOpen()) return 1;
    try {
        if (!impl_->audio->isStreamRunning()) impl_->audio->startStream();
        return 0;
    } catch (const RtAudioError& e) {
        ods("RtAudio input start: %s", e.what());
        return 1;
    }
}

void RtAudioInDevice::Stop() {
    if (!impl_->audio || !impl_->audio->isStreamRunning()) return;
    try {
        impl_->audio->abortStream();
    } catch (const RtAudioError& e) {
        ods("RtAudio input stop: %s", e.what());
    }
}

void RtAudioInDevice::Close() {
    if (!impl_->audio) return;
    Stop();
    try {
        if (impl_->audio->isStreamOpen()) impl_->audio->closeStream();
    } catch (const RtAudioError& e) {
        ods("RtAudio input close: %s", e.what());
    }
    impl_->audio.reset();
    impl_->target = CaptureTarget{};
}

} // namespace tv
#endif
