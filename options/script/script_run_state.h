// What a script run changes outside the interpreter: the stop request, the script's own MIDI
// file object and the main song it displaced. The script editor owns one, resets it when a
// run starts and puts the main song back when the run ends; the script API fills it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/midi_io.h"
#include "core/song_records.h"

namespace tv::script {

// The main song as the run's first ReadMidiFile found it, before it reset the track table.
struct ScriptSavedSong {
    int32_t NumMidiTracks = 0;
    int32_t NumTracks = 0;
    int32_t Tempo = 500000;           // the song's initial tempo (Song().CurrentTempo)
    std::vector<TrackInfoRec> Tracks; // track records 1..NumTracks, events included
    std::string ArrFileName;          // the arrangement file, emptied while the script works
    std::string MidiFileName;         // the main window's song file
};

struct ScriptRunState {
    bool StopNowPressed = false;           // "Stop now" was pressed during this run
    bool ScriptMidiLoaded = false;         // the script read a MIDI file of its own into the table
    bool ScriptSavedMainFile = false;      // the script saved the file open in the main window
    bool MainSongSaved = false;            // Saved holds the main song (taken once per run)
    std::unique_ptr<TMidiIO> ScriptMidiIO; // the script's own MIDI file object
    ScriptSavedSong Saved;
    std::string Procedure;          // the procedure the run calls
    bool EditorWasVisible = false;  // the editor's visibility at the script's ShowEditor
    std::string ScriptBrowseFolder; // the folder last chosen by the script's BrowseForFolder

    // Clears the flags and the saved song for a new run; the browse folder and the editor's
    // visibility outlive runs.
    void BeginRun() {
        StopNowPressed = false;
        ScriptMidiLoaded = false;
        ScriptSavedMainFile = false;
        MainSongSaved = false;
        Saved = {};
    }
};

} // namespace tv::script
