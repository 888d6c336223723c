// The single running instance seen from the main window: a second start hands its file over
// and ends; the running window receives the file and opens it with messages suppressed.
#pragma once
#include "platform/single_instance.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tv {

// ExitApp's hand-over: true when a running instance took the command-line file (or the
// start without a file), so this process should end.
bool HandOverToRunningInstance(const std::string& firstArgument);

// Publishes this process as the running instance ("TonvaleHandle"); every file handed over is
// given to deliver on the server's thread. False when another instance already runs.
bool PublishInstance(std::function<void(const std::string& path)> deliver);
// Removes this process's marker; later starts run on their own.
void RemoveInstanceMarker();

// WMOpenFromInstance: the handed-over file, or empty when it names no existing MIDI or
// arrangement file; such hand-overs are ignored.
std::string HandedOverSong(const std::string& path);

} // namespace tv
