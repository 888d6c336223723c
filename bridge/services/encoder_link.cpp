/*
 * Implements EncoderLink on top of a TfVSTHost, so that the encoder proxies need not know the host
 * class. The link only borrows the host, which must outlive it.
 */
#include "bridge/services/encoder_link.h"

#include "bridge/host/bridge_host_channel.h"
#include "bridge/protocol/bridge_protocol.h"
#include "platform/shared_section.h"
#include "vst/vst_host.h"

namespace tv {

namespace {

class HostLink final : public EncoderLink {
public:
    explicit HostLink(TfVSTHost& host) : host_(host) {}

    bool EnsureBridge() override { return host_.LoadBridge(); }

    std::optional<std::int64_t> Send(std::uint32_t message, std::uint64_t wParam,
                                     std::int64_t lParam) override {
        // Looked up on each send instead of being kept, so a bridge that has gone gives nullopt
        // and not a stale pointer.
        BridgeHostChannel* channel = host_.Channel();
        if (!channel) return std::nullopt;
        return channel->SendBlock(message, wParam, lParam);
    }

    std::unique_ptr<SharedSection> CreateSection(const std::string& base) override {
        return host_.CreateSharedMap(base, bridge::kEncoderSectionSize);
    }

private:
    TfVSTHost& host_;
};

} // namespace

std::unique_ptr<EncoderLink> HostEncoderLink(TfVSTHost& host) {
    return std::make_unique<HostLink>(host);
}

} // namespace tv
