// The rules of the "Files and Folders" page without its controls: which copy of the settings
// file the radio buttons offer, copying between the two copies, the settings file's reset to
// defaults and its restore from the backup, moving the arrangements to a new folder, and the
// "Relative to disk drive" display of a path.
#pragma once
#include <string>
#include <vector>

namespace tv {

inline constexpr const char* kIniBaseName = "Tonvale.ini";
inline constexpr const char* kIniBackupName = "Tonvale_ini.bak";

// The two copies of the settings file as start-up found them. The copy commands change the
// copies and the usable flag for the rest of the run.
struct SettingsFileCopies {
    std::string AppFolder;  // the program folder, with "/" at the end
    std::string DataFolder; // the per-user data folder, with "/" at the end
    std::string IniFileName;
    std::string AppDataIni; // copy "1:"; empty when it cannot be used
    std::string LocalIni;   // copy "2:"; empty when it cannot be written
    bool LocalIniUsable = false;
    bool UseLocalIni = false;
};

// What the radio buttons and the copy buttons show when the page opens.
struct SettingsFileRadios {
    std::string AppDataCaption, LocalCaption;
    bool LocalEnabled = false;
    bool LocalChecked = false; // else the first copy is checked
    bool CopyToLocalEnabled = false;
    bool CopyToAppDataEnabled = false;
};
SettingsFileRadios SettingsFileRadiosAtShow(const SettingsFileCopies& c);

// The file Save names for the next start.
std::string ConfigFileForNextStart(const SettingsFileCopies& c, bool localChecked);

// "Copy 1: to 2:" and "Copy 2: to 1:": the target is replaced only by a complete copy. A
// failed target is forgotten (its path emptied); the copy 2 target also loses its usable flag.
bool CopyAppDataToLocal(SettingsFileCopies& c);
bool CopyLocalToAppData(SettingsFileCopies& c);

// The backup beside the settings file in use.
std::string SettingsBackupFile(const std::string& iniFileName);
// Reset: the settings file becomes the backup (an older backup is replaced). False when the
// rename failed; the settings file is then untouched.
bool BackUpSettingsFile(const std::string& iniFileName);

enum class RestoreOutcome { NoBackup, Restored, Failed };
// Restore: the backup of the settings file's folder (the data folder when the file is gone)
// copied over "Tonvale.ini" there; the backup stays. A failed copy leaves the file as it was.
RestoreOutcome RestoreSettingsFile(const std::string& iniFileName, const std::string& dataFolder);

// Two folder names of the same folder (a trailing "/" or ".." do not count).
bool SameFolder(const std::string& a, const std::string& b);

// Moves every "*.t2arr" below oldFolder flat into newFolder; returns how many moved. A file
// whose name is taken in newFolder, or that lies in newFolder already, stays where it is.
int MoveArrangements(const std::string& oldFolder, const std::string& newFolder);

// A file the user may choose as the external MIDI editor: a regular file with execute bit.
bool IsExecutableFile(const std::string& path);

// The "Relative to disk drive" display: "[" + drive + "]" + rest for a Windows drive path or a
// path on a mount root other than "/" (the longest root wins); else the path unchanged.
std::string RelativeDriveDisplay(const std::string& path, bool relative,
                                 const std::vector<std::string>& mountRoots);

} // namespace tv
