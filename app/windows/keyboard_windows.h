// The on-screen keyboard in the program: its registration ("TKeyboardForm"), the keyboard host
// on the live engine, the View menu's checkable "Show Virtual Midi Keyboard" and the hooks
// through which dialogs dock it and the main window reaches it.
#pragma once

namespace tv {

class TMainForm;

// After InstallAuxiliaryCommands (the menu item exists then).
void InstallKeyboardWindows(TMainForm& main);

} // namespace tv
