// The state of one script run that the runner and the script API share: the stop request,
// the script's own MIDI file and the main song saved while the script works on it.
#pragma once
#include "core/midi_io.h"
#include "core/song_records.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tv {

// The main song as the first ReadMidiFile of a run found it; put back when the run ends.
struct SavedMainSong {
    std::string ArrFileName;
    int32_t NumMidiTracks = 0;
    int32_t NumTracks = 0;
    int32_t Tempo = 500000;
    std::vector<TrackInfoRec> Tracks; // tracks 1 .. NumTracks
};

struct ScriptRunState {
    bool ScriptModified = false; // the editor's text differs from its file
    int ScriptErrorLine = -1;    // line of the last error; -1 none
    bool StopNowPressed = false;
    bool ScriptMidiLoaded = false;    // a script read a MIDI file of its own this run
    bool ScriptSavedMainFile = false; // a script saved the file open in the main window
    std::unique_ptr<TMidiIO> ScriptMidiIO;
    SavedMainSong Saved;
    bool EditorWasVisible = false;
    std::string ScriptBrowseFolder;
};

} // namespace tv
