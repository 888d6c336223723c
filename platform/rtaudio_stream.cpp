// Compiled into the 64-bit tree only; the 32-bit tree has no RtAudio library.
#include "platform/rtaudio_stream.h"

#include "platform/audio_out.h"
#include "platform/log.h"

namespace tv {

namespace {

// Any ends in UNSPECIFIED, with which RtAudio itself looks for an API that has devices.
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

// Both kinds of missing device become NoDevice, so that callers can tell them from a failure of
// the driver or of the stream settings.
RtAudioStream::Result ErrorResult(const RtAudioError& e) {
    switch (e.getType()) {
    case RtAudioError::NO_DEVICES_FOUND:
    case RtAudioError::INVALID_DEVICE:
        return RtAudioStream::Result::NoDevice;
    default:
        return RtAudioStream::Result::Error;
    }
}

} // namespace

// The switch has no default label, so a compiler can warn when a new Result is left out; what
// leaves the switch becomes aoError.
int AudioOutResultOf(RtAudioStream::Result r) {
    switch (r) {
    case RtAudioStream::Result::Ok:
        return aoOk;
    case RtAudioStream::Result::NotOpen:
        return aoNotOpen;
    case RtAudioStream::Result::NoDevice:
        return aoBadDevice;
    case RtAudioStream::Result::Error:
        break;
    }
    return aoError;
}

// Opens nothing yet. Only the pointer logName is kept, so its text must outlive the stream; a
// string literal does.
RtAudioStream::RtAudioStream(RtAudioDevice::Api api, int device, const char* logName)
    : api_(ToRtApi(api)), device_(device), logName_(logName) {}

RtAudioStream::~RtAudioStream() {
    Close();
}

unsigned RtAudioStream::DeviceCount() {
    try {
        // A temporary RtAudio of its own, so counting needs no RtAudioStream object and leaves
        // open ones alone.
        RtAudio audio;
        audio.showWarnings(false);
        return audio.getDeviceCount();
    } catch (const RtAudioError& e) {
        ods("RtAudio device count: %s", e.what());
        return 0;
    }
}

// Creates the RtAudio object, picks the device and opens the stream without starting it. A failure
// drops the object again, so audio_ is set afterwards only if a stream was opened, and Start then
// answers NotOpen.
RtAudioStream::Result RtAudioStream::Open(const Setup& setup) {
    try {
        audio_ = std::make_unique<RtAudio>(api_);
        audio_->showWarnings(false);
        if (audio_->getDeviceCount() == 0) {
            audio_.reset();
            return Result::NoDevice;
        }
        RtAudio::StreamParameters params;
        // A device number of 0 or more is passed on unchanged as RtAudio's device id; a negative
        // one takes the default for the direction asked for.
        params.deviceId = device_ >= 0  ? unsigned(device_)
                          : setup.input ? audio_->getDefaultInputDevice()
                                        : audio_->getDefaultOutputDevice();
        params.nChannels = setup.channels;
        RtAudio::StreamOptions options;
        options.streamName = "Tonvale";
        unsigned int frames = setup.frames;
        unsigned int rate = setup.sampleRate;
        // Asked only after the device is chosen, since the preferred rate belongs to that device.
        if (rate == 0) rate = audio_->getDeviceInfo(params.deviceId).preferredSampleRate;
        // One of the two parameter pointers is null, which makes the stream output only or input
        // only. RtAudio may change frames through the pointer, so setup.frames is just a request.
        audio_->openStream(setup.input ? nullptr : &params, setup.input ? &params : nullptr,
                           setup.format, rate, &frames, setup.callback, setup.user, &options);
        // Read back from the open stream, because the rate in use can differ from the one
        // requested.
        sampleRate_ = audio_->getStreamSampleRate();
        frames_ = frames;
        return Result::Ok;
    } catch (const RtAudioError& e) {
        ods("%s open: %s", logName_, e.what());
        audio_.reset();
        return ErrorResult(e);
    }
}

RtAudioStream::Result RtAudioStream::Start() {
    if (!audio_ || !audio_->isStreamOpen()) return Result::NotOpen;
    try {
        // Starting a running stream counts as success and leaves it running.
        if (!audio_->isStreamRunning()) audio_->startStream();
        return Result::Ok;
    } catch (const RtAudioError& e) {
        ods("%s start: %s", logName_, e.what());
        return ErrorResult(e);
    }
}

void RtAudioStream::Stop() {
    if (!audio_ || !audio_->isStreamRunning()) return;
    try {
        // abortStream discards output still queued, where stopStream would play it to the end
        // first.
        audio_->abortStream();
    } catch (const RtAudioError& e) {
        ods("%s stop: %s", logName_, e.what());
    }
}

void RtAudioStream::Close() {
    if (!audio_) return;
    // Stopped before it is closed, so the callback no longer runs when the stream goes. Stop does
    // nothing if the stream never ran.
    Stop();
    try {
        if (audio_->isStreamOpen()) audio_->closeStream();
    } catch (const RtAudioError& e) {
        ods("%s close: %s", logName_, e.what());
    }
    // Reached after a failed close as well, so a second Close finds nothing to do. SampleRate and
    // Frames keep their last values.
    audio_.reset();
}

} // namespace tv
