// The options dialog in the running program: its window-registry entry, its hooks into the
// main window and the command that shows it.
#pragma once

namespace tv {

class TMainForm;

// Registers "TSetupForm1" with the main window's long-lived windows and adds the
// "Setup and Options" command.
void InstallSetupForm(TMainForm& main);

// "Setup and Options": shows the dialog modally, or brings it forward when it shows already.
void ShowSetupForm(TMainForm& main);

// The program became active while nothing plays: the device lists are rebuilt.
void ListPortsOnActivate(TMainForm& main);

} // namespace tv
