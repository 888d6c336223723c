// The program's start-up state that the workspace holds and the windows read: the command
// line, folders, the settings-file choice, the default and GM SoundFonts and the setup options
// the main road needs.
#pragma once
#include <string>
#include <vector>

namespace tv {

struct ProgramState {
    // Command line (arguments after the program name).
    std::vector<std::string> Arguments;
    // The program folder (the executable's, with "/" at the end): Common().AppFolder at start.
    std::string ProgramFolder;

    // Folders and files (Common() holds IniFileName, AppFolder, DataFolder, ArrFolder and
    // TempFolder).
    std::string DocFolder;
    std::string MidiPath;
    std::string VstFolder;
    std::string ProgramFolderIniPath;
    std::string AppDataIniPath;
    bool UseProgramFolderIni = false;
    bool ProgramFolderIniUsable = false;
    bool FirstRun = false;
    bool XPMode = false;
    bool Terminating = false;
    int ExitCode = 0; // non-zero when the program could not start
    std::string SysexFileName;
    std::string ChordFileName;
    std::string AudioFilesPath;

    // Sound banks.
    std::string GmSoundFontFile;
    std::string DefSf2FileName;
    std::string SystemSoundFontFolder = "/usr/share/sounds/sf2/";

    // Setup options the main road reads.
    bool OpenLast = true;               // cbOpenLast: open the last file at start
    bool StartAtStart = false;          // cbStartAtStart: [Options] "Start with parameter"
    bool UseDefaultAudioFolder = false; // cbUseDefaultAudioFolder
    int AudioOutputPort = -1;           // -2: no audio device; -1 and up: a device
    bool MidiInputAvailable = false;    // a MIDI input device exists (live input can start)
    bool RomWarning = false;            // ROM-sample warning when banks are opened
    bool LiveRecordingUsed = false;     // live MIDI input records for the recorded-events window
};

} // namespace tv
