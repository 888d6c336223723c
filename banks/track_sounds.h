// Track sounds from the arrangement: every track gets back its stored MIDI output port, VST
// instrument, or sound bank and bank:preset per program; moved banks are found again or asked
// for once and reused.
#pragma once
#include "banks/sound_assignment.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tv {

class MemIniFile;

// One entry taken from a "Sf2 Prog" text.
struct TProgramEntry {
    bool HasPath = false;
    std::string Path; // "?" already turned back into ";"
    bool HasNumbers = false;
    int Bank = 0, Preset = 0;
};

// Takes the next entry from the text (which loses it). An entry has a bank path when a ">"
// comes before its first ";". Numbers that are not numbers read as 0.
TProgramEntry TakeProgramEntry(std::string& text);

// What the reader asks of the program.
class TrackSoundsHost {
public:
    virtual ~TrackSoundsHost() = default;
    virtual std::string DefSf2FileName() { return {}; }
    virtual std::string SongBankFileName() { return {}; }
    virtual std::string MidiFolder() { return {}; }
    virtual std::string LastSf2DialogFolder() { return {}; }
    virtual void SetLastSf2DialogFolder(const std::string& /*folder*/) {}
    virtual bool PlayListRunning() { return false; }
    virtual bool IsDrumChannel(int channel) { return channel == 9; }
    // The path made reachable on another drive when it was stored from one (no questions).
    virtual std::string CheckDrive(const std::string& path) { return path; }
    // The sound-file dialog; nothing on Cancel.
    virtual std::optional<std::string> AskSoundFont(const std::string& /*caption*/,
                                                    const std::string& /*startFile*/) {
        return std::nullopt;
    }
    // Folder searches of the override table and the sound-file manager by file name.
    virtual bool SearchFolders(std::string& /*fileName*/) { return false; }
    // The preset assignment of a track's program.
    virtual bool AssignPreset(int /*track*/, int /*prog*/, const std::string& /*file*/,
                              bool /*romWarning*/, TTryThese /*options*/, int /*preset*/,
                              int /*bank*/) {
        return false;
    }
    // A MIDI output port by its name in the options' port grid: its port number (1..999),
    // 0 when the grid does not list it.
    virtual int MidiPortNumber(const std::string& /*name*/) { return 0; }
    virtual bool SerialPortPresent(int /*port*/) { return false; }
    virtual void ShowPortTrack(int /*track*/) {}
    // The stored "VSTi" value of a track; false when the instrument could not be loaded.
    virtual bool AssignVsti(int /*track*/, const std::vector<std::string>& /*fields*/) {
        return false;
    }
    virtual void SetAskOverride(bool /*on*/) {}
    virtual bool LiveInputArrangement() { return false; }
    virtual bool MessagesAllowed() { return !PlayListRunning(); }
};

// The reader on the program's assignment service, override table and sound-file manager;
// dialogs, ports and plug-ins stay with the window host (override those).
class AssignmentTrackSounds : public TrackSoundsHost {
public:
    explicit AssignmentTrackSounds(TSoundAssignment& assignment) : assignment_(assignment) {}
    std::string DefSf2FileName() override;
    bool SearchFolders(std::string& fileName) override;
    bool AssignPreset(int track, int prog, const std::string& file, bool romWarning,
                      TTryThese options, int preset, int bank) override;
    void SetAskOverride(bool on) override { assignment_.askOverride = on; }

private:
    TSoundAssignment& assignment_;
};

class TTrackSoundReader {
public:
    TTrackSoundReader(const MemIniFile& programIni, TrackSoundsHost& host);

    // Reads the sound sources of tracks 1..NumTracks from the arrangement; obsolete
    // [Arrangement] keys are deleted from it.
    void ReadTrackSounds(MemIniFile& arr, int32_t version, bool messages, bool liveInput);
    // Makes program index current and takes the next entry; false without bank:preset.
    bool GetNextProgram(int track, int index);
    // A replacement for the missing current file.
    void FindSoundFont(int track, int index);

    std::string ProgramText;
    std::string CurrentFile;
    TTryThese Options{0};
    int Bank = 0, Preset = 0;
    bool Replaced = false;
    std::vector<std::string> Missing;      // upper-cased paths
    std::vector<std::string> Replacements; // chosen files, in the order of Missing
private:
    TrackSoundsHost& host_;
    std::vector<std::string> history_;
    std::string defaultFolder_;
};

// The open's track-sound step: every track's source from the arrangement; true when bank
// files were replaced.
bool ResolveTrackSounds(MemIniFile& arr, const MemIniFile& programIni, TrackSoundsHost& host);

// Without an arrangement: [Default MIDI Out Port] "Use always" with a chosen "Port name" routes
// every track to that port.
void CheckUseMidiOutAlways(const MemIniFile& programIni, TrackSoundsHost& host);

} // namespace tv
