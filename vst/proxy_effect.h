// The AEffect that stands for a plug-in hosted by the bridge: the values of the open reply and
// no functions. The plug-in object owns it. Only objects made here count as proxies, whatever
// a plug-in's own AEffect holds.
#pragma once
#include "bridge/protocol/bridge_protocol.h"
#include "vst/abi/vst2.h"

#include <cstdint>

namespace tv {

// A zeroed AEffect of this tree's layout filled from the reply: magic, the 16-bit counts,
// flags and version zero-extended, uniqueID, and resvd2 = the bridge id.
vst2::AEffect* NewProxyEffect(const bridge::OpenReply& reply, std::int32_t magic);
// Frees a proxy made by NewProxyEffect; anything else is left alone.
void FreeProxyEffect(vst2::AEffect* effect);
bool IsProxyEffect(const vst2::AEffect* effect);

} // namespace tv
