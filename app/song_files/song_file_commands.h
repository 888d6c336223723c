// The main window's commands that run the song-file windows: "Find lost Midi files" and
// "Remove alternative arrangement" (the open arrangement's [Alternatives] list).
#pragma once

namespace tv {

class TMainForm;

// Adds both commands to the File menu, before "Change Default SoundFont", then the open
// button's menu that offers them too.
void InstallSongFileCommands(TMainForm& form);

// "Remove alternative arrangement": the song's alternatives in the removal window; when lines
// were removed the song keeps the rest and the arrangement's section is written back with
// them as keys "0", "1", ...
void RemoveAlternativeClick(TMainForm& form);

} // namespace tv
