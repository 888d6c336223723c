// What an encoder proxy needs of the host: the bridge started when it is not running, one
// synchronous message at a time, and the sections named after the host.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tv {

class SharedSection;
class TfVSTHost;

class EncoderLink {
public:
    virtual ~EncoderLink() = default;
    // Starts the bridge when it is not there; false when there is none. Never asks the user
    // off the window thread.
    virtual bool EnsureBridge() = 0;
    // A synchronous message to the bridge; nothing when it is gone.
    virtual std::optional<std::int64_t> Send(std::uint32_t message, std::uint64_t wParam,
                                             std::int64_t lParam) = 0;
    // base + "_" + the host id, the encoder section's size, mapped; nullptr on failure.
    virtual std::unique_ptr<SharedSection> CreateSection(const std::string& base) = 0;
};

// The program's plug-in host and its bridge as the link (sends allocate nothing: the render
// thread uses them).
std::unique_ptr<EncoderLink> HostEncoderLink(TfVSTHost& host);

} // namespace tv
