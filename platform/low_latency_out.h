// The low-latency output (the design's ASIO role): a JACK client whose server decides the
// sample rate and the block size. Once started, the render callback fills one block of
// interleaved stereo float frames (-1..1) per server period, on the server's thread.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

namespace tv {

class LowLatencyOut {
public:
    using Render = std::function<void(float* frames, uint32_t count)>;
    virtual ~LowLatencyOut() = default;
    // Connects to driver n (the server's output device; < 0 the default); an AudioOutResult
    // code (aoOk, aoBadDevice when no server answers, aoError).
    virtual int Open(int driver) = 0;
    // The server's rate and block size, known once open.
    virtual uint32_t SampleRate() const = 0;
    virtual uint32_t BlockFrames() const = 0;
    virtual int Start(Render render) = 0;
    // After Stop returns the render callback is called no more.
    virtual void Stop() = 0;
};

// The JACK client through RtAudio; builds without RtAudio get one that never opens.
std::unique_ptr<LowLatencyOut> MakeJackOut();

} // namespace tv
