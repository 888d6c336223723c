// Start-up's file work without windows: the settings-file probe, the per-user settings file,
// the folders read from the settings and the GM bank found on this machine.
#pragma once
#include <string>

namespace tv {

class MemIniFile;
struct ProgramState;
struct StartupState;

// Whether an INI file can be written at that path: writes [Options] "Running" = 1.
bool CanUseFile(const std::string& fileName);

// Chooses the settings file: the per-user "Tonvale.ini" in the data folder (created with the
// folder, which sets FirstRun). Sets Common().DataFolder and IniFileName and the program's
// AppDataIniPath; false when the file cannot be written.
bool ChooseSettingsFile(ProgramState& program);

// DocFolder, SysexFileName, ChordFileName, ArrFolder and TempFolder from the settings; the
// usable drives into s.
void ReadStartFolders(const MemIniFile& ini, ProgramState& program, StartupState& s);

// The GM bank: "GMGSx.SF2" or "DERIROZI.SF2" in the program folder, else the system's
// SoundFont folder's "TimGM6mb.sf2" or "FluidR3_GM.sf2"; empty when none exists.
std::string FindGmSoundFont(const std::string& appFolder, const std::string& systemFolder);

} // namespace tv
