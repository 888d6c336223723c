// The scripts' MIDI files: reading one of their own into the track table (the main song is
// saved first and put back when the run ends), saving, and opening a file as the main song.
#pragma once
#include "options/script/api_context.h"

#include <string>

namespace tv {

// 0 success, -1 failure (the reset track table stays).
int ReadScriptMidiFile(ScriptApiContext& context, const std::string& fileName);
// Writes the script's file, or the open song, when it has unsaved changes.
void SaveScriptMidiFile(ScriptApiContext& context);
// The end of a run that read files of its own: the script's MIDI object goes and, unless the
// main file was saved (the caller reopens it then), the main song's tracks come back.
void RestoreMainSong(ScriptRunState& run);

} // namespace tv
