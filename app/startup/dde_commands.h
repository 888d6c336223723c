// The DDE server's requests and executes: "Playing", "LoadMidiFile" and "Tracks" are asked for
// by item; "LoadMidiFile", "Play", "SetVolume", "SetPan" and "SetPreset" are executed by
// topic. Both are refused until the main window's start-up is done. The main window is
// reached through DdeCommandHost.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tv {

// The items of a command text: split at ":" and at blanks, blanks before an item skipped, a
// double-quoted item taken whole ("" inside it is one quote).
std::vector<std::string> SplitDdeItems(std::string_view text);

struct DdeLoadMidiFile {
    std::string Path;
};
struct DdePlay {
    unsigned WParam = 0;        // WM_PLAY_REQUEST: 0 speakers, 1 file, 2 both
    std::string OutputFileName; // for file and both
};
struct DdeSetVolume {
    int Track = 0;
    int Volume = 0; // hundredths, 0..254
};
struct DdeSetPan {
    int Track = 0;
    int Pan = 0; // -64..64
};
struct DdeSetPreset {
    int Channel = 0; // 0..15
    std::string SoundFile;
    int Bank = 0;
    int Preset = 0;
};
// An execute that does something; std::monostate for one that is acknowledged and ignored.
using DdeCommand =
    std::variant<std::monostate, DdeLoadMidiFile, DdePlay, DdeSetVolume, DdeSetPan, DdeSetPreset>;

// Reads an execute's topic and text; midiFileName names the output of "ToFile" and "ToBoth".
// Track numbers are checked against the song when the command runs.
DdeCommand ParseDdeExecute(std::string_view topic, std::string_view text,
                           const std::string& midiFileName);

// What the DDE commands ask of the main window.
class DdeCommandHost {
public:
    virtual ~DdeCommandHost() = default;
    virtual bool StartupDone() = 0;
    virtual bool Playing() = 0; // a song render exists and plays
    virtual std::string MidiFileName() = 0;
    // Stops playing and opens the file before it returns (no playback); false when the song
    // was kept (the user cancelled the save of changed data).
    virtual bool LoadMidiFile(const std::string& path) = 0;
    // OutputFileName := outputFileName, then WM_PLAY_REQUEST with wParam is posted; a render
    // to a file (wParam 1, 2) is requested at once and followed until it ends or the execute
    // must be answered, so that its error box counts as the execute's.
    virtual void PlayRequest(unsigned wParam, const std::string& outputFileName) = 0;
    virtual void TrackVolume1Click() = 0;   // the mixer edits volume
    virtual void TrackPosition1Click() = 0; // the mixer edits pan
    virtual void SetTracksInfoGridRow(int track) = 0;
    virtual bool HasMixerStrip(int track) = 0;
    virtual void ShowMixEditVol(int track) = 0;
    virtual void ShowMixEditPan(int track) = 0;
    // Assign_Preset for the current program without a ROM warning, then Show_Preset; false,
    // with the track unchanged, when the sound file cannot be opened.
    virtual bool AssignPreset(int track, const std::string& soundFile, int bank, int preset) = 0;
};

// "2|0, Piano|9, Drums|": the track count, then each track's DefMidiChnl and TrName.
std::string DdeTracksText();

// A request's reply bytes (texts end with their zero byte), or nothing before start-up.
std::optional<std::string> DdeRequest(std::string_view item, DdeCommandHost& host);
// An execute: true acknowledges it, false answers "not processed" (before start-up, a missing
// file to load, a load the user cancelled, an output file that is no absolute path, a sound file
// that cannot be opened).
bool DdeExecute(std::string_view topic, std::string_view text, DdeCommandHost& host);

} // namespace tv
