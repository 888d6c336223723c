// The single running instance seen from the main window: a second start hands its file over
// and ends; the running window receives the file as WM_OPEN_FROM_INSTANCE with a global atom
// and opens it with messages suppressed.
#pragma once
#include "app/window_messages.h"
#include "platform/single_instance.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tv {

// ExitApp's hand-over: true when a running instance took the command-line file (or the
// start without a file), so this process should end.
bool HandOverToRunningInstance(const std::string& firstArgument);

// Publishes this process as the running instance ("TonvaleHandle"); every file handed over
// reaches mainWindow as WM_OPEN_FROM_INSTANCE (wParam = atom, lParam 0). False when another
// instance already runs.
bool PublishInstance(MsgHandle mainWindow);
// Removes this process's marker; later starts run on their own.
void RemoveInstanceMarker();

// WMOpenFromInstance: the file named by the atom (the atom is dropped), or empty when the
// atom is unknown or names no existing MIDI or arrangement file; such hand-overs are ignored.
std::string TakeHandedOverFile(std::uintptr_t atom);

} // namespace tv
