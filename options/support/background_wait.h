// Runs a transfer on a worker thread while the window thread keeps processing its events.
#pragma once
#include <functional>

namespace tv {

// Returns when work has ended; meanwhile the installed UI host processes messages.
void RunWhileProcessingEvents(const std::function<void()>& work);

} // namespace tv
