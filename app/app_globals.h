// The program's start-up and play state that the main window owns and other windows read:
// folders, the settings-file choice, the default and GM SoundFonts, the setup options the
// main road needs, the play request and the audio output choice. Reached through App().
#pragma once
#include <string>
#include <vector>

namespace tv {

struct AppGlobals {
    // Command line (arguments after the program name).
    std::vector<std::string> Arguments;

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
    bool RomWarning = false;            // ROM-sample warning when banks are opened

    // Play request and output (0 idle, 1 speakers, 2 file, 3 both, 4 level test).
    int PlayDestination = 0;
    int FileSource = 0; // 0 the open song, 1 favourites, 2 folder list
    bool PlayRequestBusy = false;
    bool Playing = false;
    bool StopRequested = false;
    bool RenderEnding = false;
    std::string OutputFileName;
    int OutputFormat = 0; // 0 WAV, 1 MP3, 2 Ogg Vorbis, 3 FLAC, 4 APE, 5 WMA, 6 M4A
    int BitRate = 128;
    int VbrType = 0;
    bool NormalizeToPeak = false;
    bool NoVoiceLimit = false;
    bool SeparateChannelFiles = false;
    bool LongFileNames = false;
};

AppGlobals& App();

} // namespace tv
