// The sound-file manager and the group-file editor in the program: the manager's folder list
// and cache made at start, its window from "Sound File Manager" (Ctrl+W), and the group editor
// from "Create Group file".
#pragma once

namespace tv {

class TMainForm;
class SoundManagerPlayHost;

// Loads the manager's folders and cache, gives them to the override table, registers
// "TSFManagerForm" and fills the auxiliary-window hooks of both windows.
void InstallSoundFileWindows(TMainForm& main);
// The manager's part in the play command (null before the install).
SoundManagerPlayHost* SoundManagerPlayHostOf(TMainForm& main);

} // namespace tv
