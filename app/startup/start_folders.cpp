/*
 * Works out start-up folders and files from stored settings, the environment and what exists on
 * disk. Stored folders pass through ResolveStoredFolder, which uses them in place or has
 * FindOnMountedRoots look for them on the drives. An empty string means "not found" between these
 * functions, and WithSlash preserves it. Folders are joined to names by plain concatenation, so
 * the doc and program folders passed in must end with a slash.
 */
#include "app/startup/start_folders.h"

#include "core/drive_paths.h"
#include "platform/file_util.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/log.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sys/statvfs.h>

namespace tv {

namespace {

// An empty folder stays empty; adding a slash would turn "none" into the root folder.
std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// The stored folder on its drive, or moved by the relative-drive rule.
std::string ResolveStoredFolder(const std::string& stored, bool relative,
                                const std::vector<std::string>& mountedDrives, bool create) {
    std::string folder;
    // With the relative setting on, the stored path is not tried in place, only below the mount
    // roots, and nothing is created.
    if (relative || IsWindowsDrivePath(stored)) {
        // A Windows drive path names no folder here; it can only be found on a mount root.
        folder = FindOnMountedRoots(stored, mountedDrives, true);
    } else {
        folder = stored;
        // The result of the creation can be ignored, because the existence test in the return
        // decides.
        if (create && !DirectoryExists(folder)) ForceDirectories(folder);
    }
    return DirectoryExists(folder) ? WithSlash(folder) : std::string();
}

} // namespace

std::vector<std::string> GetMountedDrives(const std::vector<std::string>& roots) {
    std::vector<std::string> drives = roots;
    for (std::string& root : drives) {
        struct statvfs info {};
        // An unusable root is blanked rather than erased, so the other roots keep their index.
        // FindOnMountedRoots skips the blanks.
        if (root.empty() || statvfs(root.c_str(), &info) != 0) root.clear();
    }
    return drives;
}

std::string FindOnMountedRoots(const std::string& stored, const std::vector<std::string>& roots,
                               bool folder) {
    std::vector<std::string> rests;
    if (IsWindowsDrivePath(stored)) {
        // Cuts the three characters of "X:\", so "D:\Music\Arr" is searched as "Music/Arr".
        std::string rest = stored.substr(3);
        std::replace(rest.begin(), rest.end(), '\\', '/');
        rests.push_back(rest);
    } else {
        // The drive the path was stored on may be gone: try every way of cutting it off.
        std::string rest = stored;
        // "/media/usb/Songs" yields "media/usb/Songs", "usb/Songs" and "Songs". Each round strips
        // the leading slashes and then drops one component, so the loop ends.
        while (!rest.empty()) {
            while (!rest.empty() && rest.front() == '/')
                rest.erase(rest.begin());
            if (rest.empty()) break;
            rests.push_back(rest);
            const size_t slash = rest.find('/');
            if (slash == std::string::npos) break;
            rest.erase(0, slash);
        }
    }
    // The order of the roots outranks the length of the rest: a short match on the first root wins
    // over a longer one on the second.
    for (const std::string& root : roots) {
        if (root.empty()) continue;
        for (const std::string& rest : rests) {
            // Without this test a bare drive such as "X:\" would match every root that exists.
            if (rest.empty() || rest == "/") continue;
            const std::string candidate = WithSlash(root) + rest;
            if (folder ? DirectoryExists(candidate) : FileExists(candidate)) return candidate;
        }
    }
    return {};
}

std::string UserDocumentsFolder() {
    // A variable that is set but empty counts as unset, here and for HOME below.
    if (const char* docs = std::getenv("XDG_DOCUMENTS_DIR"); docs && *docs) return WithSlash(docs);
    const char* home = std::getenv("HOME");
    return WithSlash(std::string(home && *home ? home : "") + "/Documents");
}

std::string FindDocFolder(const std::string& documentsFolder) {
    try {
        // The documents folder itself must already exist; only the subfolder is created.
        if (documentsFolder.empty() || !DirectoryExists(documentsFolder)) return {};
        const std::string folder = WithSlash(documentsFolder) + "Tonvale/";
        if (!DirectoryExists(folder) && !ForceDirectories(folder)) return {};
        return folder;
    } catch (const std::exception&) {
        return {};
    }
}

std::string FindChordFileName(const std::string& docFolder, const std::string& appFolder) {
    if (!docFolder.empty() && FileExists(docFolder + "Chords.txt")) return docFolder + "Chords.txt";
    // Returned without a test, so the caller may get the name of a file that does not exist.
    return appFolder + "Chords.txt";
}

std::string FindArrFolder(const MemIniFile& ini, const std::string& docFolder,
                          const std::vector<std::string>& mountedDrives) {
    const std::string stored = ini.ReadString("Files", "TvArr folder", docFolder);
    if (stored.empty()) return {};
    const bool relative = ini.ReadBool("Files", "Use relative TvArr folder", false);
    return ResolveStoredFolder(stored, relative, mountedDrives, true);
}

std::string FindTempFolder(const MemIniFile& ini, const std::vector<std::string>& mountedDrives) {
    std::string folder = ini.ReadString("Files", "Temp folder");
    if (!folder.empty()) {
        const bool relative = ini.ReadBool("Files", "Use relative Temp folder", false);
        // Passing false for create means that a stored temporary folder that has vanished is not
        // made again; the system's folder takes over.
        folder = ResolveStoredFolder(folder, relative, mountedDrives, false);
    }
    if (!folder.empty()) {
        // Only a folder where a file can really be written will do.
        const std::string probe = MakeTempFile(folder, "sf-");
        if (probe.empty() || !DirectIniFile(probe).WriteInteger("test", "test", 1)) folder.clear();
        // Removed after a failed write too, so that no probe file is left in the folder.
        if (!probe.empty()) std::remove(probe.c_str());
    }
    if (folder.empty()) folder = SystemTempFolder();
    return folder;
}

std::string FindGmSoundFont(const std::string& appFolder,
                            const std::vector<std::string>& systemFolders) {
    for (const char* name : {"GMGSx.SF2", "DERIROZI.SF2"})
        if (FileExists(appFolder + name)) return appFolder + name;
    // The folder order comes before the name order: any of the three names in the first folder
    // beats all of them in the second.
    for (const std::string& folder : systemFolders)
        for (const char* name : {"default-GM.sf2", "TimGM6mb.sf2", "FluidR3_GM.sf2"})
            if (FileExists(WithSlash(folder) + name)) return WithSlash(folder) + name;
    return {};
}

std::vector<std::string> SystemSoundFontFolders() {
    return {"/usr/share/sounds/sf2/", "/usr/local/share/sounds/sf2/"};
}

} // namespace tv
