// The main song while a script works on MIDI files of its own: the run's first ReadMidiFile
// puts it aside, and the end of the run puts it back (or has the main window reopen the file
// the script saved). The song is the track table of Song() and the main window's document.
#pragma once

#include <functional>

#include "options/script/script_run_state.h"

namespace tv {

struct SongDocument;

// Puts the main song aside (arrangement name emptied, tracks 1..255 reset) and makes the
// script's MIDI object; once per run, later calls do nothing.
void SaveMainSongForScript(script::ScriptRunState& state, SongDocument& doc);

// What the end of a run asks of the windows.
struct ScriptRunEndHooks {
    std::function<void()> ClearEventIndex = [] {}; // the event list forgets its row index
    std::function<void()> ReopenMainFile = [] {};  // enables the main window and opens its file
    // The caption, the track grid and, when its page shows, the event list.
    std::function<void()> RefreshMainView = [] {};
};

// Drops the script's MIDI object and brings back the main song: reopened when the script saved
// it, else the saved track counts, tempo, tracks and arrangement name are put back.
void RestoreMainSongAfterScript(script::ScriptRunState& state, SongDocument& doc,
                                const ScriptRunEndHooks& hooks);

} // namespace tv
