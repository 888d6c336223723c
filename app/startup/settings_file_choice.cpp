/*
 * Picks the INI file the program works with. ChooseSettingsFile looks up the registry value, tests
 * both candidate files and compares their last visits only when no registry value is left. It has
 * side effects: CanUseFile writes into each file it tests, a stale registry value is deleted and a
 * missing data folder is created. TodayDayCount supplies day counts that can stand in for a
 * missing visit date in GetLastVisitX.
 */
#include "app/startup/settings_file_choice.h"

#include "platform/file_util.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/log.h"

#include <charconv>
#include <ctime>
#include <exception>

namespace tv {

namespace {

// Days from 1899-12-30 to a civil date (proleptic Gregorian).
long DaysFromCivil(int y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day comes last, where it shifts no other month.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // March becomes month 0 and February month 11; 1 February gives (153 * 11 + 2) / 5 = 337 days
    // since 1 March.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Subtracting 719468 makes 1970-01-01 day 0, and the last term moves the origin to 1899.
    // 2000-01-01 comes out as 10957 + 25569 = 36526.
    return era * 146097 + static_cast<long>(doe) - 719468 + 25569; // 1970-01-01 is day 25569
}

// "Last visit 2A" is written with "." only; anything else counts as no date.
bool ParseDotNumber(std::string text, double& value) {
    while (!text.empty() && text.front() == ' ')
        text.erase(text.begin());
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be used up: "45000.5" is accepted, while "45000,5" stops at the comma
    // and is refused. from_chars ignores the locale, so the result is the same on every system.
    return ec == std::errc() && ptr == end;
}

} // namespace

bool CanUseFile(const std::string& fileName) {
    bool ok = false;
    // The write is the test itself and leaves "Running" set, also in a file that is not chosen
    // afterwards. Empty names and read-only files are ruled out before it, and an exception counts
    // as not writable.
    try {
        // Tests and installs run as root, where a write would succeed on a read-only file.
        ok = !fileName.empty() && !IsReadOnlyFile(fileName) &&
             DirectIniFile(fileName).WriteBool("Options", "Running", true);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) ods("no good " + fileName);
    return ok;
}

double TodayDayCount(std::time_t now) {
    std::tm tm{};
    if (!localtime_r(&now, &tm)) return 0;
    return static_cast<double>(DaysFromCivil(tm.tm_year + 1900,
                                             static_cast<unsigned>(tm.tm_mon + 1),
                                             static_cast<unsigned>(tm.tm_mday)));
}

double GetLastVisitX(const std::string& fileName, double today) {
    // A file without a date counts as visited two weeks ago, so it loses to one visited yesterday.
    // Unreadable text gives 0 instead, which ChooseSettingsFile treats as no basis for a
    // comparison.
    double result = today - 14.0;
    const std::string text = MemIniFile(fileName).ReadString("Options", "Last visit 2A");
    if (!text.empty()) {
        double value = 0;
        result = ParseDotNumber(text, value) ? value : 0.0;
    }
    return result;
}

std::string AppDataBaseFolder() {
    std::string folder = UserDataFolder(); // ".../Tonvale/"
    // Without its final "/" the path ends in the data folder's name, so ExtractFilePath yields the
    // parent folder.
    folder.pop_back();
    return ExtractFilePath(folder);
}

SettingsFileChoice ChooseSettingsFile(const std::string& appFolder, const std::string& appDataBase,
                                      double today) {
    SettingsFileChoice c;
    c.DataFolder = appFolder;

    // 1. The registry value, dropped when its file is gone.
    std::string configFile;
    try {
        MemIniFile reg(RegistryFileName());
        configFile = reg.ReadString(kRegistryKey, kConfigFileValue);
        if (!configFile.empty() && !FileExists(configFile)) {
            // Removing the entry spares the next start the same dead path; the choice then goes on
            // as if none had been stored.
            DirectIniFile(RegistryFileName()).DeleteKey(kRegistryKey, kConfigFileValue);
            configFile.clear();
        }
    } catch (const std::exception&) {
        configFile.clear();
    }

    // 2. The program-folder file.
    c.ProgramFolderIniPath = appFolder + "Tonvale.ini";
    c.ProgramFolderIniUsable = CanUseFile(c.ProgramFolderIniPath);
    // From here on a non-empty path means the file passed the write test, which the registry
    // branch below relies on.
    if (!c.ProgramFolderIniUsable) c.ProgramFolderIniPath.clear();

    // 3. The per-user file.
    if (!appDataBase.empty() && DirectoryExists(appDataBase)) {
        c.DataFolder = appDataBase + "Tonvale/";
        if (!DirectoryExists(c.DataFolder)) {
            ForceDirectories(c.DataFolder);
            c.FirstRun = true;
        }
        ods("AppPath=" + c.DataFolder);
    }
    c.AppDataIniPath = c.DataFolder + "Tonvale.ini";
    // Tested only after the folder was created, because on a first run the file would have no
    // place to go. Without a per-user base this is the program folder's file again.
    c.AppDataUsable = CanUseFile(c.AppDataIniPath);

    // 4./5. The registry value decides; else the later visit when both can be written.
    if (!configFile.empty()) {
        // The registry value is only compared, never used as the path: a value naming some other
        // file selects the per-user one.
        c.UseProgramFolderIni =
            !c.ProgramFolderIniPath.empty() && SameFileName(configFile, c.ProgramFolderIniPath);
    } else if (c.ProgramFolderIniUsable && c.AppDataUsable) {
        try {
            const double d1 = GetLastVisitX(c.AppDataIniPath, today);
            const double d2 = GetLastVisitX(c.ProgramFolderIniPath, today);
            // Both dates must be valid and the program-folder visit later: 45000 against 45001
            // picks the program folder, while equal days keep the per-user file.
            c.UseProgramFolderIni = d2 > 0 && d1 > 0 && d1 < d2;
        } catch (const std::exception&) {
            c.UseProgramFolderIni = false;
        }
    }
    c.IniFileName = c.UseProgramFolderIni ? c.ProgramFolderIniPath : c.AppDataIniPath;
    return c;
}

} // namespace tv
