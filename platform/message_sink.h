// Window messages without windows: a receiver implements MessageSink and registers itself for
// a handle; code without Qt posts or sends (message number, wParam, lParam) to that handle.
// An unknown handle (0 included) receives nothing and a send to it answers 0.
#pragma once
#include <cstdint>

namespace tv {

using MsgHandle = std::uintptr_t;
inline constexpr unsigned WM_CLOSE = 0x0010; // the receiver hides and frees itself
inline constexpr unsigned WM_USER = 0x0400;

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Queued: runs later on the receiver's thread.
    virtual void Post(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) = 0;
    // Synchronous: runs on the receiver's thread while the caller waits for the answer.
    virtual std::intptr_t Send(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) = 0;
};

// Registers a receiver (not owned) and returns its handle, never 0.
MsgHandle RegisterSink(MessageSink& sink);
void UnregisterSink(MsgHandle handle);
// Whether a receiver is registered for the handle (the design's IsWindow).
bool IsSink(MsgHandle handle);

// False when no receiver has the handle.
bool PostMsg(MsgHandle handle, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam);
// 0 when no receiver has the handle.
std::intptr_t SendMsg(MsgHandle handle, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam);

} // namespace tv
