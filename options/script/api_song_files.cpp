#include "options/script/api_song_files.h"

#include "core/song.h"
#include "options/script/api_midi_data.h"
#include "platform/file_util.h"

namespace tv {

namespace {

// Moves the main song's track records aside (their event arrays keep their storage, so the
// text pool's links into them stay valid) and resets the whole table.
void SaveMainSong(ScriptApiContext& context) {
    SongGlobals& song = Song();
    SavedMainSong& saved = context.Run.Saved;
    saved.ArrFileName = context.Host.ArrFileName();
    context.Host.SetArrFileName("");
    saved.NumMidiTracks = song.NumMidiTracks;
    saved.NumTracks = song.NumTracks;
    saved.Tempo = song.CurrentTempo;
    saved.Tracks.clear();
    const int count = std::min(song.NumTracks, 255);
    for (int t = 1; t <= count; ++t)
        saved.Tracks.push_back(std::move(song.TrackInfo[size_t(t)]));
    for (int t = 1; t <= 255; ++t)
        DefaultTrack(t);
}

} // namespace

int ReadScriptMidiFile(ScriptApiContext& context, const std::string& fileName) {
    ScriptRunState& run = context.Run;
    if (!run.ScriptMidiLoaded) {
        context.Host.ClearEventIndex();
        SaveMainSong(context);
        run.ScriptMidiLoaded = true;
    }
    for (RMidiData* it : context.Iterators) // their positions belong to the file before
        it->HasEvent = false;
    run.ScriptMidiIO = std::make_unique<TMidiIO>();
    run.ScriptMidiIO->DoSplitTracks = 14;
    context.ScriptMidiChanged = false;
    if (!run.ScriptMidiIO->ReadFile(fileName, true)) return -1;
    run.ScriptMidiIO->AnalyzeTracks(0, true);
    return 0;
}

void SaveScriptMidiFile(ScriptApiContext& context) {
    ScriptRunState& run = context.Run;
    if (!run.ScriptMidiLoaded || !run.ScriptMidiIO) {
        if (context.Host.MainMidiChanged() && context.Host.SaveMainMidiFile())
            run.ScriptSavedMainFile = true;
        return;
    }
    if (!context.ScriptMidiChanged) return;
    std::string name = run.ScriptMidiIO->Filename;
    if (!run.ScriptMidiIO->SaveFile(name, false, true, false)) return;
    context.ScriptMidiChanged = false;
    if (SameFileName(name, context.Host.MidiFileName())) run.ScriptSavedMainFile = true;
}

void RestoreMainSong(ScriptRunState& run) {
    if (!run.ScriptMidiLoaded) return;
    run.ScriptMidiIO.reset();
    run.ScriptMidiLoaded = false;
    if (run.ScriptSavedMainFile) return;
    SongGlobals& song = Song();
    SavedMainSong& saved = run.Saved;
    song.NumMidiTracks = saved.NumMidiTracks;
    song.NumTracks = saved.NumTracks;
    song.CurrentTempo = saved.Tempo;
    for (size_t i = 0; i < saved.Tracks.size(); ++i)
        song.TrackInfo[i + 1] = std::move(saved.Tracks[i]);
    for (size_t t = saved.Tracks.size() + 1; t <= 255; ++t) // the script file's rest
        DefaultTrack(int(t));
    saved.Tracks.clear();
}

} // namespace tv
