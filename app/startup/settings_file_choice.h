// Which settings file the program uses: the program folder's "Tonvale.ini" or the per-user
// one. The registry stand-in's "Config file" picks between the two; without it the
// program-folder file wins only when both can be written and it was visited strictly later.
#pragma once
#include "options/registry_keys.h"

#include <ctime>
#include <string>

namespace tv {

// Whether an INI file can be written at that path: [Options] "Running" = 1 is written into it.
bool CanUseFile(const std::string& fileName);

// Local midnight of the day of now as a day count since 1899-12-30; 0 when the local time
// cannot be had.
double TodayDayCount(std::time_t now = std::time(nullptr));

// The [Options] "Last visit 2A" date of an INI file: today - 14 days when absent, 0 when the
// text is no number written with ".".
double GetLastVisitX(const std::string& fileName, double today);

struct SettingsFileChoice {
    std::string IniFileName;
    std::string ProgramFolderIniPath; // empty when the program-folder file cannot be written
    std::string AppDataIniPath;
    std::string DataFolder; // per-user data folder, or the program folder when there is none
    bool UseProgramFolderIni = false;
    bool ProgramFolderIniUsable = false;
    bool AppDataUsable = false;
    bool FirstRun = false; // the per-user data folder was created now
    // Start-up may go on; otherwise IniNotFound.
    bool Usable() const { return UseProgramFolderIni || AppDataUsable; }
};

// appFolder: the program folder; appDataBase: the per-user application-data folder (both with
// a trailing "/"); the data folder is appDataBase + "Tonvale/".
SettingsFileChoice ChooseSettingsFile(const std::string& appFolder, const std::string& appDataBase,
                                      double today);

// The per-user application-data folder that holds the program's data folder.
std::string AppDataBaseFolder();

} // namespace tv
