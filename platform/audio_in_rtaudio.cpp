// Compiled into the 64-bit tree only; the 32-bit tree has no RtAudio library.
#ifdef TONVALE_RTAUDIO
#include "platform/audio_in_rtaudio.h"

#include "platform/rtaudio_stream.h"

namespace tv {

namespace {

// What the capture callback needs: where the bytes go and how many make a frame.
struct CaptureTarget {
    // Null before a successful Open and after Close; Capture then drops the input.
    AudioPush* push = nullptr;
    size_t frameBytes = 0;
};

} // namespace

// The callback is given the address of target, which stays put because Impl lives on the heap for
// as long as the device object.
struct RtAudioInDevice::Impl {
    Impl(RtAudioDevice::Api api, int device) : stream(api, device, "RtAudio input") {}
    RtAudioStream stream;
    CaptureTarget target;
};

namespace {

// Called by RtAudio with a count of frames, not bytes: 1024 frames of 16-bit stereo are 1024 × 4 =
// 4096 bytes. Returning 0 keeps the stream running.
int Capture(void*, void* in, unsigned int frames, double, RtAudioStreamStatus, void* user) {
    auto* target = static_cast<CaptureTarget*>(user);
    if (in && target->push)
        target->push->Push(static_cast<const uint8_t*>(in), size_t(frames) * target->frameBytes);
    return 0;
}

// A width of 32 bits selects float samples, not integers. For an unsupported width the result is
// false and out keeps its value.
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
    : impl_(std::make_unique<Impl>(api, device)) {}

RtAudioInDevice::~RtAudioInDevice() {
    Close();
}

int RtAudioInDevice::Open(const AudioInFormat& format, AudioPush& push) {
    RtAudioStream::Setup setup;
    if (!SampleFormat(format, setup.format) || format.channels < 1) return 1;
    setup.input = true;
    setup.channels = format.channels;
    setup.sampleRate = format.sampleRate;
    setup.frames = 1024;
    setup.callback = Capture;
    setup.user = &impl_->target;
    // Filled in before the stream opens, so the callback has its target from the first call.
    // 24-bit stereo gives 24 / 8 × 2 = 6 bytes a frame.
    impl_->target = CaptureTarget{&push, size_t(format.bits / 8) * format.channels};
    switch (impl_->stream.Open(setup)) {
    case RtAudioStream::Result::Ok:
        return 0;
    case RtAudioStream::Result::NoDevice:
        // After a failed open no pointer to the caller's sink is kept.
        impl_->target = CaptureTarget{};
        return 2;
    default:
        impl_->target = CaptureTarget{};
        return 1;
    }
}

int RtAudioInDevice::Start() {
    return impl_->stream.Start() == RtAudioStream::Result::Ok ? 0 : 1;
}

void RtAudioInDevice::Stop() {
    impl_->stream.Stop();
}

void RtAudioInDevice::Close() {
    // The stream closes before the target is cleared; in the other order a running callback could
    // read the target while it changes.
    impl_->stream.Close();
    impl_->target = CaptureTarget{};
}

} // namespace tv
#endif
