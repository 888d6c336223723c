// The on-screen keyboard in the program: its registration ("TKeyboardForm"), the keyboard host
// on the live engine, the View menu's checkable "Show Virtual Midi Keyboard" and the hooks
// through which dialogs dock it and the main window reaches it.
#pragma once

class QObject;

namespace tv {

class KeyboardHost;
class TMainForm;

// The keyboard host on the main window's live engine, owned by owner: the program's keyboard
// has one, and the editor's keyboards take one when the editor window is bound.
KeyboardHost* NewKeyboardHost(TMainForm& main, QObject* owner);

// After InstallAuxiliaryCommands (the menu item exists then).
void InstallKeyboardWindows(TMainForm& main);

} // namespace tv
