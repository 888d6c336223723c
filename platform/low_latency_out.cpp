#include "platform/low_latency_out.h"

#include "platform/audio_out.h"

#ifdef TONVALE_RTAUDIO
#include "platform/rtaudio_stream.h"
#endif

namespace tv {
namespace {

#ifdef TONVALE_RTAUDIO
class JackOut final : public LowLatencyOut {
public:
    ~JackOut() override {
        // The stream is stopped and closed here because render_, declared after stream_, is
        // destroyed first; a callback after that would use a dead function object.
        Stop();
        if (stream_) stream_->Close();
    }
    int Open(int driver) override {
        stream_ = std::make_unique<RtAudioStream>(RtAudioDevice::Api::Jack, driver, "JACK output");
        RtAudioStream::Setup setup;
        setup.format = RTAUDIO_FLOAT32;
        setup.sampleRate = 0; // the server's
        setup.callback = &JackOut::Play;
        setup.user = this;
        return AudioOutResultOf(stream_->Open(setup));
    }
    uint32_t SampleRate() const override { return stream_ ? stream_->SampleRate() : 0; }
    uint32_t BlockFrames() const override { return stream_ ? stream_->Frames() : 0; }
    int Start(Render render) override {
        if (!stream_) return aoNotOpen;
        // The renderer is in place before the stream starts, as the first callback may come at
        // once. It is replaced without a lock, so a running stream must be stopped before Start is
        // called again.
        render_ = std::move(render);
        return AudioOutResultOf(stream_->Start());
    }
    void Stop() override {
        if (stream_) stream_->Stop();
    }

private:
    // The cast to float relies on the RTAUDIO_FLOAT32 format set in Open; returning 0 tells
    // RtAudio to keep the stream running.
    static int Play(void* out, void*, unsigned frames, double, RtAudioStreamStatus, void* user) {
        auto* self = static_cast<JackOut*>(user);
        self->render_(static_cast<float*>(out), frames);
        return 0;
    }
    std::unique_ptr<RtAudioStream> stream_;
    Render render_;
};
#else
class NoJackOut final : public LowLatencyOut {
public:
    int Open(int) override { return aoBadDevice; }
    uint32_t SampleRate() const override { return 0; }
    uint32_t BlockFrames() const override { return 0; }
    int Start(Render) override { return aoNotOpen; }
    void Stop() override {}
};
#endif

} // namespace

std::unique_ptr<LowLatencyOut> MakeJackOut() {
#ifdef TONVALE_RTAUDIO
    return std::make_unique<JackOut>();
#else
    return std::make_unique<NoJackOut>();
#endif
}

} // namespace tv
