// The wait window of long file work (decompressing a bank, normalising a rendered file): a
// caption, a label and a progress bar, behind the song model's wait-window hooks. Calls from
// other threads run on the window thread.
#pragma once

namespace tv {

class TMainForm;

// Installs the hooks for the main window; RemoveWaitWindowHooks puts the defaults back.
void InstallWaitWindowHooks(TMainForm& main);
void RemoveWaitWindowHooks();

} // namespace tv
