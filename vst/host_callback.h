// The audioMaster callback every in-process plug-in receives at its entry: host facts, the
// time information, idle requests, editor resizing and host capabilities.
#pragma once
#include "platform/message_sink.h"
#include "vst/abi/vst2.h"

#include <cstdint>

namespace tv {

class TVSTPlugin;

inline constexpr std::intptr_t kHostVstVersion = 2400;
// Sent synchronously to a plug-in's editor window: wParam new width, lParam new height.
inline constexpr unsigned kMsgSizeWindow = WM_USER + 0x1C;

// The first object in VSTPlugins whose PVSTEffect is effect; nullptr while a plug-in is still
// in its entry call.
TVSTPlugin* FindThePlugin(const vst2::AEffect* effect);

std::intptr_t AudioMasterCallback(vst2::AEffect* effect, std::int32_t opcode, std::int32_t index,
                                  std::intptr_t value, void* ptr, float opt);

} // namespace tv
