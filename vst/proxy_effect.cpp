#include "vst/proxy_effect.h"

namespace tv {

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
    return effect;
}

void FreeProxyEffect(vst2::AEffect* effect) {
    delete effect;
}

} // namespace tv
