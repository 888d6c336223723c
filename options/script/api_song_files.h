// The scripts' MIDI files: reading one of their own into the track table (the main song is
// put aside first; the runner puts it back when the run ends) and saving.
#pragma once
#include "options/script/api_context.h"

#include <string>

namespace tv {

// 0 success, -1 failure (the reset track table stays).
int ReadScriptMidiFile(ScriptApiContext& context, const std::string& fileName);
// Writes the script's file, or the open song, when it has unsaved changes.
void SaveScriptMidiFile(ScriptApiContext& context);

} // namespace tv
