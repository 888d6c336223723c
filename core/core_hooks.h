// Calls from the song model into subsystems that land later (main window, piano roll, lyrics
// window, sound assignment), grouped by owner. Each hook does nothing until its owner installs
// it.
#pragma once
#include "core/marker_observers.h"

#include <ctime>
#include <functional>
#include <optional>
#include <string>

namespace tv {

class TSf2Riff;
struct TMarker;
struct RPresetData;

// What the MIDI save dialog gives back: the chosen file and the format to write (0 or 1).
struct SaveMidiChoice {
    std::string FileName;
    int Format = 1;
};

// Song length in seconds up to FullStopWhen through the tempo events (the headless length).
float TempoMapSongLengthSec();

// The main window's document commands and change flags.
struct DocumentHooks {
    // The main window's MIDI change flag.
    std::function<void(bool changed)> MidiHasChanged = [](bool) {};
    // MIDI file writer: the save dialog (current name, MustSave, preset format, old-style
    // dialog); nothing when cancelled.
    std::function<std::optional<SaveMidiChoice>(const std::string& name, bool mustSave, int format,
                                                bool oldStyle)>
        SaveMidiDialog =
            [](const std::string&, bool, int, bool) { return std::optional<SaveMidiChoice>(); };
    // A save accepted a new track order: mark the arrangement changed and save it when one is
    // in use.
    std::function<void()> SaveArrangementForNewOrder = [] {};
    // After a MIDI backup copy: save the arrangement (when there is one) into the backup
    // folder, named with the same time stamp and referring to the MIDI copy.
    std::function<void(const std::string& backupFolder, const std::string& stamp,
                       const std::string& midiCopy)>
        SaveArrangementBackup = [](const std::string&, const std::string&, const std::string&) {};
    // Writes a boolean into the program settings file.
    std::function<void(const std::string& section, const std::string& key, bool value)>
        WriteBoolOption = [](const std::string&, const std::string&, bool) {};
    // Local time of now (backup names).
    std::function<std::tm()> LocalNow = [] {
        std::time_t t = std::time(nullptr);
        std::tm tm{};
        localtime_r(&t, &tm);
        return tm;
    };
};

// The song's views: the main window's notes and track buttons, the Synth Rack's length, the
// piano roll's undo and markers, the lyrics window.
struct SongViewHooks {
    // Track analysis: the main window redraws all notes / rebuilds a track's buttons.
    std::function<void()> UpdateAllNotes = [] {};
    std::function<void(int track)> CreateTrackButtons = [](int) {};
    // The Synth Rack's song length in seconds.
    std::function<float(bool getNew)> GetSongLengthSec = [](bool) {
        return TempoMapSongLengthSec();
    };
    // The piano roll's undo button after a save emptied the undo lists.
    std::function<void()> UndoListsEmptied = [] {};
    // The piano roll's and the Synth Rack's marker lists.
    MarkerObservers Markers;
    // The lyrics window: empty it, and rebuild it from the lyric pool.
    std::function<void()> ClearLyrics = [] {};
    std::function<void()> CreateLyrics = [] {};
};

// The sound assignment's lookups.
struct SoundHooks {
    // The open default SoundFont, or none.
    std::function<TSf2Riff*()> DefSf2 = []() -> TSf2Riff* { return nullptr; };
    // Preset lookup for a track's program; sets sf2File to the preset's bank. Result as the
    // override table answers (1 when there is no default SoundFont at all).
    std::function<int(int track, TSf2Riff*& sf2File, int ePreset, int eBank, bool checkOverrides,
                      bool ignoreDefBanks, RPresetData*& preset, bool getWaveData)>
        Find_Preset = [](int, TSf2Riff*&, int, int, bool, bool, RPresetData*& preset, bool) {
            preset = nullptr;
            return 1;
        };
    // The file name of an open bank.
    std::function<std::string(const TSf2Riff*)> Sf2FileName = [](const TSf2Riff*) {
        return std::string();
    };
    // Whether a preset is bank:program of its bank.
    std::function<bool(const RPresetData*, int bank, int program)> PresetIs =
        [](const RPresetData*, int, int) { return false; };
};

// The wait window of long file operations (caption, label), its progress bar and its end; the
// main window is disabled while it shows.
struct WaitWindowHooks {
    std::function<void(const std::string& caption, const std::string& label)> ShowWaitWindow =
        [](const std::string&, const std::string&) {};
    std::function<void(int position)> WaitWindowProgress = [](int) {};
    std::function<void()> CloseWaitWindow = [] {};
    std::function<void(bool enabled)> EnableMainWindow = [](bool) {};
};

// Calls from the song model into subsystems that land later, grouped by owner. Each hook does
// nothing until its owner installs it.
struct CoreHooks {
    DocumentHooks Document;
    SongViewHooks Views;
    SoundHooks Sounds;
    WaitWindowHooks Wait;
};

CoreHooks& Hooks();

// Marks the MIDI data as changed or unchanged through the main window.
inline void MidiHasChanged(bool changed) {
    Hooks().Document.MidiHasChanged(changed);
}

} // namespace tv
