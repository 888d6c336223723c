// The steps of SongDocument::OpenFile and the state they share during one open.
#pragma once
#include "core/document_host.h"
#include "core/song_document.h"
#include "core/song_settings.h"
#include "platform/ini_file.h"

#include <memory>
#include <string>

namespace tv {

struct OpenContext {
    SongDocument& doc;
    SongSettings& settings;
    const DocumentHost& host;
    bool noMessages = false;
    bool doNotReadArrMidi = false;

    std::unique_ptr<MemIniFile> arr; // the arrangement while the open runs
    bool arrModified = false;        // paths corrected, alternatives dropped
    int32_t version = 0;
    bool midiFound = false;
    std::string fallbackPath; // the existing MIDI file the open started with
    bool newSong = false;     // a "?n" path
    int newTracks = 1;
    bool fromArr = false; // the MIDI data are taken from the arrangement
    bool banksReplaced = false;
};

// Name checks of a missing file (drives, folders, the search dialog).
bool CheckDrive(OpenContext& ctx, std::string& fileName, bool ask, bool goOn);
bool CheckArrFolder(OpenContext& ctx);
bool LookForMidiFile(OpenContext& ctx, std::string& fileName);
// Lets the user search for the song's missing MIDI file; false when the song is given up.
bool MidiFileNotFound(OpenContext& ctx);

// Resolves MIDI and arrangement paths and loads the arrangement; 0 or the failure code.
int ResolveNames(OpenContext& ctx);
// Reads the MIDI data (or makes the empty song); 0 or the failure code.
int ReadSong(OpenContext& ctx);
// Layer and audio tracks, effect chains, alternatives, reverbs and equalizers.
void BuildTrackSet(OpenContext& ctx);
// Voice limit, song bank, default SoundFont, tempo, banks, per-track keys, markers, play
// range and selected track; 0 or the failure code.
int ApplySongSettings(OpenContext& ctx);

// The arrangement is written back when the open changed it, and released.
void ReleaseArrangement(OpenContext& ctx);

} // namespace tv
