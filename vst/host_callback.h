// The audioMaster callback every in-process plug-in receives at its entry: host facts, the
// time information, idle requests, editor resizing and host capabilities.
#pragma once
#include "platform/message_sink.h"
#include "vst/abi/vst2.h"

#include <cstdint>
#include <string>

namespace tv {

class TVSTPlugin;

inline constexpr std::intptr_t kHostVstVersion = 2400;
// Sent synchronously to a plug-in's editor window: wParam new width, lParam new height.
inline constexpr unsigned kMsgSizeWindow = WM_USER + 0x1C;

// The first object in VSTPlugins whose PVSTEffect is effect; nullptr while a plug-in is still
// in its entry call.
TVSTPlugin* FindThePlugin(const vst2::AEffect* effect);

// A host text (at most 63 bytes and its zero) into a plug-in's buffer.
void CopyHostText(void* ptr, const std::string& text);
// The host's CanDo answer for the text at ptr; sizeWindow: whether editors can be resized.
bool HostCanDo(const void* ptr, bool sizeWindow = true);

// The answers of a host callback (every call masks floating-point exceptions first): GetTime
// hands out time; editors false leaves IOChanged and SizeWindow unserved and "sizeWindow" out
// of CanDo (the bridge's callback).
std::intptr_t AnswerHost(vst2::AEffect* effect, std::int32_t opcode, std::int32_t index,
                         std::intptr_t value, void* ptr, vst2::VstTimeInfo& time, bool editors);

std::intptr_t AudioMasterCallback(vst2::AEffect* effect, std::int32_t opcode, std::int32_t index,
                                  std::intptr_t value, void* ptr, float opt);

} // namespace tv
