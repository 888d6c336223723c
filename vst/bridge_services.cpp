// The bridge's file services for the host: sfArk archives decoded in the bridge process, so
// that a library crash on a damaged archive ends only the bridge, and the Ogg samples of SFZ
// banks decoded there.
#include "bridge/host/bridge_host_channel.h"
#include "bridge/protocol/bridge_protocol.h"
#include "platform/log.h"
#include "vst/vst_host.h"

#include <algorithm>
#include <utility>

namespace tv {

std::optional<int> TfVSTHost::SfArkDecompress(const std::string& archive, const std::string& folder,
                                              const std::function<void(int)>& progress) {
    if (!LoadBridge()) return 0;
    std::string payload = archive;
    payload += '\0';
    payload += folder;
    sfArkProgress_ = progress;
    auto reply = other_.Channel->Send(
        bridge::MSG_SfArk, 0, 0,
        {reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size()},
        bridge::kSfArkIdleDeadlineMs);
    sfArkProgress_ = nullptr;
    if (!reply) {
        ods("sfArk: the bridge ended without an answer for " + archive);
        return std::nullopt;
    }
    return static_cast<int>(std::clamp<std::int64_t>(*reply, -1000000, 1));
}

namespace {

// The longest path a request carries.
constexpr std::size_t kMaxPathPayload = 4096;

} // namespace

bool TfVSTHost::OggToWav(const std::string& OggFile) {
    if (OggFile.empty() || OggFile.size() > kMaxPathPayload) return false;
    if (!LoadBridge()) return false;
    auto reply = other_.Channel->Send(
        bridge::MSG_OggToWav, 0, 0,
        {reinterpret_cast<const std::uint8_t*>(OggFile.data()), OggFile.size()});
    return reply && *reply == 1;
}

} // namespace tv
