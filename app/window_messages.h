// The main window's message numbers between threads and windows (WM_USER + 0x0E .. 0x22).
// WM_PLAY_ENDED and WM_SHOW_PRESET come with the sound assignment that posts them.
#pragma once
#include "banks/sound_assignment.h"
#include "platform/message_sink.h"

namespace tv {

inline constexpr unsigned WM_OPEN_CURRENT = WM_USER + 0x10;
inline constexpr unsigned WM_START_WITH_FILE = WM_USER + 0x11;
inline constexpr unsigned WM_PLAY_REQUEST = WM_USER + 0x12;
inline constexpr unsigned WM_IS_PLAYING = WM_USER + 0x13;
inline constexpr unsigned WM_OPEN_FROM_INSTANCE = WM_USER + 0x1D;

} // namespace tv
