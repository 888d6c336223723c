// The message numbers the main window takes from other processes and scripts; inside the
// program the same requests are typed calls.
#pragma once
#include "platform/message_sink.h"

namespace tv {

inline constexpr unsigned WM_OPEN_CURRENT = WM_USER + 0x10;
inline constexpr unsigned WM_START_WITH_FILE = WM_USER + 0x11;
inline constexpr unsigned WM_PLAY_REQUEST = WM_USER + 0x12;
inline constexpr unsigned WM_IS_PLAYING = WM_USER + 0x13;

} // namespace tv
