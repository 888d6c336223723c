// The main window's song state that opening and saving share: the file names, the change
// flags and the arrangement's MIDI-data and live-input state. The main window owns one and
// binds its commands to it.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace tv {

struct SongSettings;
struct DocumentHost;
class MemIniFile;

struct SongDocument {
    std::string MidiFileName;
    std::string ArrFileName;
    bool HasArrangement = false;
    bool ArrChanged = false;
    bool MidiChanged = false;
    bool TrackSetChanged = false; // tracks added or deleted since the last save
    bool FileLoading = false;     // change flags are ignored while a song loads
    bool ArrHasMidiData = false;
    bool LiveInputArrangement = false;
    bool ReadArrData = true;       // false while a MIDI file is re-loaded without its arrangement
    bool SaveWithMidiData = false; // "Save with MIDI data" menu check
    std::array<int32_t, 64> MidiChnlToVSTBus{}; // MIDI channel -> VST bus 1..16, or 0
    std::string SongBank;      // a bank beside the MIDI file with its name, during an open
    std::string DdeOutputFile; // output file of a DDE "play to file" request
    // The arrangement as the open read it (or the last save wrote it): a save to another file
    // starts from it, so sections and keys that no code rewrites yet are carried over.
    std::shared_ptr<const MemIniFile> ArrAsRead;

    // Sets or clears ArrChanged; nothing while loading, without a song, or when unchanged.
    // True when the flag changed.
    bool ArrHasChanged(bool value);

    // Opens the song named by MidiFileName: a MIDI file, an arrangement, "<<" (the most
    // recent file) or "?n" (a new song of n tracks). noMessages: no questions or error
    // boxes; doNotReadArrMidi: MIDI data stored in the arrangement are ignored. Result: 0
    // loaded; 1 file not found or given up; 2 MIDI data unreadable or without tracks; 4 no
    // default SoundFont and no arrangement.
    int OpenFile(bool noMessages, bool doNotReadArrMidi, SongSettings& settings,
                 const DocumentHost& host);
};

} // namespace tv
