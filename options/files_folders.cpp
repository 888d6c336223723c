/*
 * Works out which of two settings-file copies is in use, copies between them, and backs up or
 * restores the file, along with some folder and path helpers. The copy commands write their result
 * into the SettingsFileCopies they are given, and the radio-button state and the file for the next
 * start are read from that same struct, so a copy must run before they are asked again. Backup and
 * restore share no state; they meet only in the backup's name and folder.
 */
#include "options/files_folders.h"

#include "platform/file_move.h"
#include "platform/file_util.h"
#include "platform/text_codec.h"

#include <cctype>
#include <filesystem>
#include <sys/stat.h>

namespace tv {
namespace {

namespace fs = std::filesystem;

// The size test keeps the root: "/a//" becomes "/a", but "/" stays "/".
std::string WithoutSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

SettingsFileRadios SettingsFileRadiosAtShow(const SettingsFileCopies& c) {
    SettingsFileRadios r;
    r.AppDataCaption = c.AppDataIni;
    r.LocalEnabled = c.LocalIniUsable;
    r.CopyToLocalEnabled = c.LocalIniUsable;
    // This direction needs a source file that exists now; the other only needs the local copy to
    // be usable.
    r.CopyToAppDataEnabled = !c.LocalIni.empty() && FileExists(c.LocalIni);
    if (c.LocalIniUsable) {
        r.LocalCaption = c.AppFolder + kIniBaseName;
        // Folding both names keeps a mere difference in letter case from counting as another file.
        r.LocalChecked = FoldCase(c.IniFileName) != FoldCase(c.AppDataIni);
    }
    return r;
}

std::string ConfigFileForNextStart(const SettingsFileCopies& c, bool localChecked) {
    return localChecked ? c.LocalIni : c.AppDataIni;
}

bool CopyAppDataToLocal(SettingsFileCopies& c) {
    // A path emptied by an earlier failure is rebuilt here, so the command can be tried again.
    if (c.LocalIni.empty()) c.LocalIni = c.AppFolder + kIniBaseName;
    if (!c.AppDataIni.empty() && CopyFile(c.AppDataIni, c.LocalIni)) {
        c.LocalIniUsable = true;
        return true;
    }
    c.LocalIniUsable = false;
    c.LocalIni.clear();
    return false;
}

bool CopyLocalToAppData(SettingsFileCopies& c) {
    if (c.LocalIni.empty()) return false;
    if (c.AppDataIni.empty()) c.AppDataIni = c.DataFolder + kIniBaseName;
    if (CopyFile(c.LocalIni, c.AppDataIni)) return true;
    c.AppDataIni.clear();
    return false;
}

std::string SettingsBackupFile(const std::string& iniFileName) {
    return ExtractFilePath(iniFileName) + kIniBackupName;
}

bool BackUpSettingsFile(const std::string& iniFileName) {
    // rename() replaces an older backup in one step, so it is never lost before the new one.
    return FileExists(iniFileName) && RenameFile(iniFileName, SettingsBackupFile(iniFileName));
}

RestoreOutcome RestoreSettingsFile(const std::string& iniFileName, const std::string& dataFolder) {
    const std::string folder = FileExists(iniFileName) ? ExtractFilePath(iniFileName) : dataFolder;
    const std::string backup = folder + kIniBackupName;
    if (!FileExists(backup)) return RestoreOutcome::NoBackup;
    // The target takes the fixed base name, whatever file name iniFileName ends in.
    return CopyFile(backup, folder + kIniBaseName) ? RestoreOutcome::Restored
                                                   : RestoreOutcome::Failed;
}

bool SameFolder(const std::string& a, const std::string& b) {
    std::error_code ec;
    // Asking the file system also matches folders reached through links. When it cannot confirm a
    // match, for instance because a folder does not exist, the names are compared as text, where
    // "/a/b/../c/" equals "/a/c".
    if (fs::equivalent(a, b, ec) && !ec) return true;
    return fs::path(WithoutSlash(a)).lexically_normal() ==
           fs::path(WithoutSlash(b)).lexically_normal();
}

int MoveArrangements(const std::string& oldFolder, const std::string& newFolder) {
    // The list is complete before the first move, so the new folder may lie below the old one.
    const std::vector<std::string> files = ListFiles(oldFolder, "*.t2arr", true);
    const std::string target = WithoutSlash(newFolder) + "/";
    int moved = 0;
    for (const std::string& file : files) {
        if (SameFolder(ExtractFilePath(file), target)) continue;
        // Two subfolders may hold files of one name; the first moved takes the name and the second
        // stays, uncounted.
        if (MoveFileNoReplace(file, target + ExtractFileName(file))) ++moved;
    }
    return moved;
}

bool IsExecutableFile(const std::string& path) {
    // The mode bits, not access(): for root every file would pass.
    struct stat st {};
    // One execute bit of owner, group or others is enough. stat() follows links, so a link to a
    // program passes.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0;
}

std::string RelativeDriveDisplay(const std::string& path, bool relative,
                                 const std::vector<std::string>& mountRoots) {
    if (!relative) return path;
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
        return "[" + path.substr(0, 2) + "]" + path.substr(2);
    std::string best;
    for (const std::string& root : mountRoots) {
        const std::string r = WithoutSlash(root);
        if (r == "/" || r.empty() || r.size() <= best.size()) continue;
        // The match must end at a "/" or at the path's end, so root "/mnt/usb" does not claim
        // "/mnt/usb2/x". With roots "/mnt" and "/mnt/usb", "/mnt/usb/a.mid" becomes
        // "[/mnt/usb]/a.mid".
        if (path.compare(0, r.size(), r) == 0 && (path.size() == r.size() || path[r.size()] == '/'))
            best = r;
    }
    return best.empty() ? path : "[" + best + "]" + path.substr(best.size());
}

} // namespace tv
