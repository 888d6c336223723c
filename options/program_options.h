// The program-wide settings of the options dialog as one plain value: every key of the
// settings file the dialog loads and saves, and the values other subsystems take from it. The
// dialog keeps it equal to its controls; the loader and the saver work on it without Qt.
#pragma once
#include "options/plugin_folders.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

// Items of the live engine's buffer choices ("Samples / buffer", "Number of buffers").
inline constexpr int kSmallBufSizes[] = {1024, 1536, 2048, 3072, 4096};
inline constexpr int kMinBuffers = 2, kMaxBuffers = 8;
// Track-bar ranges.
inline constexpr int kMinPlaybackBuffer = 2, kMaxPlaybackBuffer = 10;
inline constexpr int kMaxLatency = 30; // steps of 10 ms
inline constexpr int kMaxEmptyBars = 5;

// The start and stop key of the main window.
inline constexpr int16_t kHomeKey = 36, kSpaceKey = 32;

struct ProgramOptions {
    // [Options], General page.
    bool ChannelNumbers = false; // "Midi Channel Base" above 0: channels 1..16, programs 1..128
    bool MinimizeToTray = false;
    bool OpenLast = true;
    bool ShowMenuIcons = true;
    bool ShowHints = true;
    bool StartWithParameter = false; // start playing a file given on the command line
    int ProgramCaption = 1;          // 0 file name only, 1 path and file name

    // Midi file page.
    bool CheckEmptyBars = true;
    int MaxNumEmptyBars = 3; // 0..5
    bool SaveMidiHistory = false;
    bool SplitTracks = true;  // "Split tracks" 10 (checked) or -1
    int TrackDoubleClick = 0; // 0 toggles mute, 1 solo
    bool UseShortChords = false;

    // SoundFont page.
    bool AssignToAll = false; // AssignSf2ToAll; written by the main window when it closes
    bool ConfirmBanks = true; // [Default banks] "Bank confirm"
    bool RetainExtracted = true;
    bool RomWarning = true;

    // Playback page.
    int PlayBufferSize = 3;         // 2..10: the song renderer uses position x 2 output buffers
    int Latency = 0;                // 0..30, steps of 10 ms
    bool ShowPlayControls = false;  // [Play Control] "Show"
    bool PlayControlsOnTop = false; // [Play Control] "Always on top"
    bool UseHomeKey = false;
    bool UseMultiCores = true;
    bool UseMultiCoresVSTI = false;
    int ReleaseEnvDecay = 1; // 0 long, 1 standard, 2 short
    int NumCpuThreads = 0;   // [Options] "Num CPU threads" (read only); <= 0: one per core

    // Arrangement page.
    bool AssignVSTiToAll = false;
    bool SaveMidiInArrangement = false;
    bool AskToSave = true;

    // Pianoroll page.
    bool CreateTrackMarkers = true;
    bool ShowDarkKeys = false; // the piano roll's own value, shown by the dialog
    bool SortMarkers = true;
    int ScrollTo = 2;         // 0 nothing, 1 beat, 2 tick
    int ScrollSmoothMode = 0; // 0 smooth middle, 1 page-wise, 2 bar-wise, 3 smooth left

    // Ports and devices (their lists belong to the ports page).
    int AudioOutputPort = -1; // -1 the system's default device, -2 no device at all
    std::string AudioOutputPortName;
    int AudioInputPort = -1;
    std::string AudioInputPortName;
    int ASIOOutputPort = -1; // stored + 1
    bool UseASIOOutput = false;
    std::string MidiInputPortName0, MidiInputPortName1;
    int MidiInputPort0 = -2, MidiInputPort1 = -1;
    int SmallBufferSize = 3;   // index into kSmallBufSizes
    int SmallBufferNumber = 4; // 2..8
    // [Default MIDI Out Port]
    std::string UseMidiOutAlwaysPortName;
    bool UseMidiOutAlways = false;
    int MidiOutAlwaysPort = -1;      // the device of UseMidiOutAlwaysPortName, -1 none (not stored)
    std::vector<std::string> GMmode; // "device=gm,sysex", one line per MIDI output device

    // [VST Folders], [VSTI Folders]: the plug-in pages' folder lists, written at each change.
    FolderList VstFolders, VstiFolders;

    // [Files]
    bool RelativeArrPath = false, RelativeTempPath = false, RelativeEditor = false,
         RelativeDefSf2 = false;
    std::string ExternalMidiEditor;
    bool UseDefaultAudioFolder = false; // the save-audio dialog starts in AudioFilesPath
    // Folders chosen at start-up, shown on the folders page and saved with the options.
    std::string ArrPath, DataPath, AudioFilesPath;

    // Song-option defaults the render reads; the song options fill them.
    float StdAPitch = 440;
    int SamplesPerSec = 44100;
    bool CutShort = false;
    int CutShortMs = 25;
    int OutputVolume = 0;
    int DefBankCC = 0;
    int OverlappingNotes = 0;

    bool operator==(const ProgramOptions&) const = default;

    int16_t PlayKey() const { return UseHomeKey ? kHomeKey : kSpaceKey; }
    int SmallBufferSamples() const { return kSmallBufSizes[SmallBufferSize]; }
};

} // namespace tv
