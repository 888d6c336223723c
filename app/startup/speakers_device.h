// The speakers of the program: the sound card through RtAudio, or, on a machine without any
// output device, the real-time null device, so that "Play to Speakers" still plays in time.
#pragma once
#include "platform/audio_out.h"

#include <memory>

namespace tv {

class SpeakersDevice final : public AudioDevice {
public:
    explicit SpeakersDevice(int device = -1) : device_(device) {}

    int Open(uint32_t sampleRate, uint32_t blockFrames, AudioPull& pull) override;
    int Start() override { return inner_ ? inner_->Start() : aoNotOpen; }
    void Stop() override {
        if (inner_) inner_->Stop();
    }
    void Close() override {
        if (inner_) inner_->Close();
    }
    void Queued() override {
        if (inner_) inner_->Queued();
    }
    // True when no output device was found and the null device plays.
    bool Silent() const { return silent_; }

private:
    int device_;
    bool silent_ = false;
    std::unique_ptr<AudioDevice> inner_;
};

// True when the system has an audio output device (a sound card or a sound server's).
bool AudioOutputPresent();
// Shown at start-up without a device, and when playing to speakers is asked for then.
inline constexpr const char* kNoAudioDeviceText =
    "There is no audio device on this computer. You can only render to files.";

} // namespace tv
