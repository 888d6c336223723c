/*
 * Connects an AudioPull to an RtAudio stream: Open gives the stream the callback and the source,
 * and once started the stream asks Play for frames.
 */
#include "platform/audio_rtaudio.h"

#include "platform/rtaudio_stream.h"

namespace tv {

struct RtAudioDevice::Impl {
    Impl(Api api, int device) : stream(api, device, "RtAudio") {}
    RtAudioStream stream;
};

namespace {

// The stream is opened with two channels of 16-bit samples, so Pull can write straight into
// RtAudio's buffer. Returning 0 keeps it running.
int Play(void* out, void*, unsigned int frames, double, RtAudioStreamStatus, void* user) {
    static_cast<AudioPull*>(user)->Pull(static_cast<int16_t*>(out), frames);
    return 0;
}

} // namespace

bool RtAudioDevice::AnyDevice() {
    return RtAudioStream::DeviceCount() > 0;
}

RtAudioDevice::RtAudioDevice(Api api, int device) : impl_(std::make_unique<Impl>(api, device)) {}

RtAudioDevice::~RtAudioDevice() {
    Close();
}

int RtAudioDevice::Open(uint32_t sampleRate, uint32_t blockFrames, AudioPull& pull) {
    RtAudioStream::Setup setup;
    setup.channels = 2;
    setup.format = RTAUDIO_SINT16;
    setup.sampleRate = sampleRate;
    setup.frames = blockFrames;
    setup.callback = Play;
    // Only the address is passed on, so pull must outlive the open stream.
    setup.user = &pull;
    return AudioOutResultOf(impl_->stream.Open(setup));
}

int RtAudioDevice::Start() {
    return AudioOutResultOf(impl_->stream.Start());
}

void RtAudioDevice::Stop() {
    impl_->stream.Stop();
}

void RtAudioDevice::Close() {
    impl_->stream.Close();
}

} // namespace tv
