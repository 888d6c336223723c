// One RtAudio stream, input or output, for the sound-card devices: the library's exceptions
// become results and are logged. Built only where RtAudio is linked (TONVALE_RTAUDIO).
#pragma once
#include "platform/audio_rtaudio.h"

#include <rtaudio/RtAudio.h>

#include <memory>

namespace tv {

class RtAudioStream {
public:
    enum class Result { Ok, NotOpen, NoDevice, Error };
    // device < 0: the system's default; logName starts the log lines ("RtAudio input").
    RtAudioStream(RtAudioDevice::Api api, int device, const char* logName);
    ~RtAudioStream();
    RtAudioStream(const RtAudioStream&) = delete;
    RtAudioStream& operator=(const RtAudioStream&) = delete;

    struct Setup {
        bool input = false;
        unsigned channels = 2;
        RtAudioFormat format = RTAUDIO_SINT16;
        unsigned sampleRate = 44100; // 0: the device's own rate (a JACK server's)
        unsigned frames = 1024;
        RtAudioCallback callback = nullptr;
        void* user = nullptr;
    };
    Result Open(const Setup& setup);
    // The devices of the first driver or server that has any; 0 when none (or on an error).
    static unsigned DeviceCount();
    // The open stream's rate and frames per callback (the server may set both).
    unsigned SampleRate() const { return sampleRate_; }
    unsigned Frames() const { return frames_; }
    // NotOpen without an open stream.
    Result Start();
    void Stop();
    void Close();

private:
    RtAudio::Api api_;
    int device_;
    const char* logName_;
    std::unique_ptr<RtAudio> audio_;
    unsigned sampleRate_ = 0;
    unsigned frames_ = 0;
};

// The AudioOutResult code of a stream result.
int AudioOutResultOf(RtAudioStream::Result r);

} // namespace tv
