/*
 * Swaps the main song out while a script works on MIDI files and back in when the run ends. Saving
 * moves the tracks out of the global song into the run state and leaves default tracks behind;
 * restoring moves them back or lets a hook reopen the file. Flags in the run state tie the two
 * together: one makes saving happen once, another tells whether there is anything to put back.
 */
#include "options/script_song_state.h"

#include <algorithm>

#include "core/song.h"
#include "core/song_document.h"

namespace tv {

void SaveMainSongForScript(script::ScriptRunState& state, SongDocument& doc) {
    if (state.ScriptMidiLoaded) return;
    SongGlobals& song = Song();
    script::ScriptSavedSong& saved = state.Saved;
    saved.ArrFileName = doc.ArrFileName;
    doc.ArrFileName.clear();
    saved.MidiFileName = doc.MidiFileName;
    saved.NumMidiTracks = song.NumMidiTracks;
    // Clamped because tracks are numbered 1 to 255; the saved list and the loops depend on this
    // range.
    saved.NumTracks = std::clamp(song.NumTracks, 0, 255);
    saved.Tempo = song.CurrentTempo;
    saved.Tracks.clear();
    for (int t = 1; t <= saved.NumTracks; ++t)
        saved.Tracks.push_back(std::move(song.TrackInfo[size_t(t)]));
    // Runs after the moves, so the emptied entries become valid default tracks again.
    for (int t = 1; t <= 255; ++t)
        DefaultTrack(t);
    state.MainSongSaved = true;
    state.ScriptMidiIO = std::make_unique<TMidiIO>();
    state.ScriptMidiIO->DoSplitTracks = 14;
    state.ScriptMidiLoaded = true;
}

void RestoreMainSongAfterScript(script::ScriptRunState& state, SongDocument& doc,
                                const ScriptRunEndHooks& hooks) {
    SongGlobals& song = Song();
    if (state.ScriptMidiLoaded) {
        // The index is cleared before the MIDI object goes away.
        hooks.ClearEventIndex();
        state.ScriptMidiIO.reset();
        doc.MidiFileName = song.MidiIO ? song.MidiIO->Filename : state.Saved.MidiFileName;
    }
    if (state.ScriptSavedMainFile) {
        hooks.ReopenMainFile();
    } else if (state.MainSongSaved) {
        script::ScriptSavedSong& saved = state.Saved;
        // The script's own tracks beyond the saved ones go too, with their events.
        const int scriptTracks = std::clamp(song.NumTracks, 0, 255);
        // With 3 tracks saved and 10 in use, tracks 4 to 10 are reset; 1 to 3 are overwritten by
        // the move below.
        for (int t = int(saved.Tracks.size()) + 1; t <= scriptTracks; ++t)
            DefaultTrack(t);
        song.NumMidiTracks = saved.NumMidiTracks;
        song.NumTracks = saved.NumTracks;
        song.CurrentTempo = saved.Tempo;
        for (size_t i = 0; i < saved.Tracks.size(); ++i)
            song.TrackInfo[i + 1] = std::move(saved.Tracks[i]);
    }
    // Also done after a reopen, so the name held before the script wins. It must come before Saved
    // is cleared.
    if (state.MainSongSaved) doc.ArrFileName = state.Saved.ArrFileName;
    state.MainSongSaved = false;
    state.Saved = {};
    hooks.RefreshMainView();
}

} // namespace tv
