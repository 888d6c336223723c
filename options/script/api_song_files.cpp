/*
 * Loads and saves MIDI files for scripts, working on a file the script opened itself or else on
 * the song open in the program. Saving chooses between them by whether a script file is loaded,
 * and notes in the run state when the main song's file was written.
 */
#include "options/script/api_song_files.h"

#include "core/song_document.h"
#include "options/script/api_midi_data.h"
#include "options/script_song_state.h"
#include "platform/file_util.h"

namespace tv {

int ReadScriptMidiFile(ScriptApiContext& context, const std::string& fileName) {
    script::ScriptRunState& run = context.Run;
    if (!run.ScriptMidiLoaded) context.Host.ClearEventIndex();
    SaveMainSongForScript(run, context.Doc);
    for (RMidiData* it : context.Iterators) // their positions belong to the file before
        it->HasEvent = false;
    // a fresh object for every file: nothing of the file before stays in its pools
    run.ScriptMidiIO = std::make_unique<TMidiIO>();
    run.ScriptMidiIO->DoSplitTracks = 14;
    context.ScriptMidiChanged = false;
    if (!run.ScriptMidiIO->ReadFile(fileName, true)) return -1;
    run.ScriptMidiIO->AnalyzeTracks(0, true);
    return 0;
}

void SaveScriptMidiFile(ScriptApiContext& context) {
    script::ScriptRunState& run = context.Run;
    if (!run.ScriptMidiLoaded || !run.ScriptMidiIO) {
        if (context.Doc.MidiChanged && context.Host.SaveMainMidiFile())
            run.ScriptSavedMainFile = true;
        return;
    }
    if (!context.ScriptMidiChanged) return;
    std::string name = run.ScriptMidiIO->Filename;
    // A failed save leaves ScriptMidiChanged set, so a later call tries again.
    if (!run.ScriptMidiIO->SaveFile(name, false, true, false)) return;
    context.ScriptMidiChanged = false;
    // Once the main song is put aside, its file name is taken from the saved state.
    const std::string& mainFile =
        run.MainSongSaved ? run.Saved.MidiFileName : context.Doc.MidiFileName;
    if (SameFileName(name, mainFile)) run.ScriptSavedMainFile = true;
}

} // namespace tv
