// An output device without sound card. Real-time mode plays at the sample rate by a clock
// (the steady clock, or one the caller gives, pumped by the caller); instant mode plays every
// queued block at once, so a render runs as fast as it can.
#pragma once
#include "platform/audio_out.h"

#include <atomic>
#include <functional>
#include <thread>

namespace tv {

class NullAudioDevice : public AudioDevice {
public:
    enum class Mode { RealTime, Instant };
    using Clock = std::function<double()>; // seconds

    // Without a clock the steady clock is used and a thread of the device pumps; with one,
    // the caller pumps.
    explicit NullAudioDevice(Mode mode, Clock clock = {});
    ~NullAudioDevice() override;

    int Open(uint32_t sampleRate, uint32_t blockFrames, AudioPull& pull) override;
    int Start() override;
    void Stop() override;
    void Close() override;
    void Queued() override;

    // Pulls every frame that is due: by the clock in real-time mode, every queued frame in
    // instant mode.
    void Pump();

protected:
    // Where the played frames go; nowhere here.
    virtual void Played(const int16_t* frames, uint32_t count);

private:
    Mode mode_;
    Clock clock_;
    bool ownThread_;
    AudioPull* pull_ = nullptr;
    uint32_t rate_ = 0;
    std::vector<int16_t> buffer_;
    double startTime_ = 0;
    uint64_t pulled_ = 0;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

} // namespace tv
