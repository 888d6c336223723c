// The script editor in the program: its registration, its hooks into the main window (the
// script menu, the window's enabled state, stopping what plays, the main song's return after a
// run, the save dialog), the Scripts menu's "Editor" and the script list's load at start-up.
#pragma once

namespace tv {

class TMainForm;

// Registers "TJVMacrosForm" and binds the "Editor" command to it.
void InstallScriptWindows(TMainForm& main);
// LoadFiles of the script editor, at the main window's first show.
void LoadScriptFiles(TMainForm& main);
// Stops a song render or the live engine as the play button does, waiting up to 11 x 50 ms for
// the render to end; false when it still runs.
bool StopPlayingForScript(TMainForm& main);

} // namespace tv
