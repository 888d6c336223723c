// What every entry of the script API works with: the runner's run state, the program behind
// the host interface, the editor's hooks, and the API's own memory of the run.
#pragma once
#include "core/song.h"
#include "options/script/api_host.h"
#include "options/script/script_run_state.h"

#include <algorithm>
#include <vector>

namespace tv {

struct RMidiData;
struct SongDocument;

struct ScriptApiContext {
    script::ScriptRunState& Run;
    SongDocument& Doc;
    ScriptApiHost& Host;
    ScriptEditorHooks Hooks;
    bool ScriptMidiChanged = false;    // the script's own MIDI file has unsaved changes
    std::vector<RMidiData*> Iterators; // the scripts' live RMidiData records

    // The song object of the track table: the script's own file after ReadMidiFile.
    TMidiIO* SongObject() const {
        return Run.ScriptMidiLoaded && Run.ScriptMidiIO ? Run.ScriptMidiIO.get()
                                                        : Song().MidiIO.get();
    }
};

} // namespace tv
