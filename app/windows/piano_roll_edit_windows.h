// The piano roll's editing in the program: its edit model, the note editor page as a window of
// the registry, the undo buttons of the roll and the event list, and the main window's Delete
// and play keys.
#pragma once

namespace tv {

class TMainForm;

// Registers "TEditNoteFrame"; its creation (after the roll and the event list) binds them.
void InstallPianoRollEditing(TMainForm& main);

} // namespace tv
