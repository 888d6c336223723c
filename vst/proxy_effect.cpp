#include "vst/proxy_effect.h"

#include <mutex>
#include <unordered_set>

namespace tv {
namespace {

// The proxies alive: a plug-in's own AEffect is never taken for one, even without a dispatcher.
struct ProxySet {
    std::mutex mutex;
    std::unordered_set<const vst2::AEffect*> live;
};

// Kept past the end of static destruction: plug-in lists may close their plug-ins later.
ProxySet& Proxies() {
    static ProxySet* set = new ProxySet;
    return *set;
}

} // namespace

vst2::AEffect* NewProxyEffect(const bridge::OpenReply& reply, std::int32_t magic) {
    auto* effect = new vst2::AEffect{};
    effect->magic = magic;
    effect->numPrograms = reply.numPrograms;
    effect->numParams = reply.numParams;
    effect->numInputs = reply.numInputs;
    effect->numOutputs = reply.numOutputs;
    effect->flags = reply.flags;
    effect->version = reply.version;
    effect->uniqueID = reply.uniqueID;
    effect->resvd2 = reply.bridgeId;
    ProxySet& proxies = Proxies();
    std::lock_guard lock(proxies.mutex);
    proxies.live.insert(effect);
    return effect;
}

void FreeProxyEffect(vst2::AEffect* effect) {
    ProxySet& proxies = Proxies();
    {
        std::lock_guard lock(proxies.mutex);
        if (proxies.live.erase(effect) == 0) return;
    }
    delete effect;
}

bool IsProxyEffect(const vst2::AEffect* effect) {
    if (!effect) return false;
    ProxySet& proxies = Proxies();
    std::lock_guard lock(proxies.mutex);
    return proxies.live.count(effect) != 0;
}

} // namespace tv
