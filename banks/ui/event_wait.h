// A wait in the window thread that keeps the windows working: a nested event loop ended by a
// timer, never a busy loop.
#pragma once

namespace tv {

void WaitProcessingEvents(int ms);

} // namespace tv
