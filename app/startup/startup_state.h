// The process-wide start-up state of the main window's unit that other subsystems read:
// folders, the settings-file choice, encoder flags, drives, serial ports and the few
// switches fixed at start (XPMode, FirstRun, Terminating). Reached through Startup().
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tv {

// One serial MIDI port: COM number and its baud rate.
struct TComPortData {
    int32_t PortNr = 0;
    int32_t BaudRate = 9600;
};

struct StartupState {
    std::string DocFolder;            // documents folder + "Tonvale/", empty when none
    std::string MidiPath;             // last folder of MIDI files
    std::string AppDrive;             // mount root of the program folder
    std::string VstFolder;            // plug-in folder
    std::string ProgramFolderIniPath; // program folder + "Tonvale.ini", empty when not writable
    std::string AppDataIniPath;       // per-user data folder + "Tonvale.ini"
    bool UseProgramFolderIni = false;
    bool ProgramFolderIniUsable = false;
    bool FirstRun = false;
    bool XPMode = false;
    bool Terminating = false;
    bool HaveLameDll = false, HaveOggDlls = false, HaveFlacDll = false, HaveMacDll = false,
         HaveFaacDll = false;
    bool HaveWmaCodec = false;
    bool WmaProbed = false;
    std::vector<std::string> MountedDrives; // usable roots; an unusable drive keeps ""
    std::string GmSoundFontFile;
    std::string DefSf2FileName;
    std::string SysexFileName;
    std::string ChordFileName;
    std::string VersionString;
    std::string StartMidiFileName; // the demo song preset at the first run, else empty
    std::string AudioFilesPath;    // with a trailing "/", or empty
    bool SkipConverted = false;
    int32_t DestFolderType = 0;
    std::string DestFolderName;
    int32_t VbrType = 0;
    std::vector<TComPortData> ComPorts;
    int16_t NumCpuCores = -1;
};

StartupState& Startup();

} // namespace tv
