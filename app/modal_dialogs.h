// Work that must not run inside a modal dialog's event loop (a song handed over by a second
// start, a terminate request) waits until the dialogs are gone.
#pragma once
#include <functional>

class QObject;

namespace tv {

// Runs work in the window thread once no modal dialog is open (at once when none is); work
// is dropped when context goes first.
void RunOutsideModalDialogs(QObject& context, std::function<void()> work);
// Ends every open modal dialog as if cancelled.
void EndModalDialogs();

} // namespace tv
