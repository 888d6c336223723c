/*
 * Keeps a list of mount roots and uses it to tell which root a path lies under and whether the
 * same file exists under another one. The list is read once and then stays until SetMountedDrives
 * replaces it, so a later mount goes unnoticed until then.
 */
#include "core/drive_paths.h"

#include "platform/file_util.h"
#include "platform/mount_roots.h"

#include <algorithm>
#include <optional>

namespace tv {
namespace {

// No value means not read yet; an empty list is a valid result and is not read again.
std::optional<std::vector<std::string>>& Drives() {
    static std::optional<std::vector<std::string>> drives;
    return drives;
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

const std::vector<std::string>& MountedDrives() {
    if (!Drives()) Drives() = ReadMountRoots();
    return *Drives();
}

void SetMountedDrives(std::vector<std::string> roots) {
    // Roots are matched as plain prefixes, so without the slash "/media/a" would also match
    // "/media/ab/x.mid".
    for (std::string& r : roots)
        if (r.empty() || r.back() != '/') r += '/';
    Drives() = std::move(roots);
}

bool IsWindowsDrivePath(const std::string& path) {
    return path.size() >= 3 && IsLetter(path[0]) && path[1] == ':' &&
           (path[2] == '\\' || path[2] == '/');
}

bool IsNetworkPath(const std::string& path) {
    return path.size() >= 2 &&
           ((path[0] == '\\' && path[1] == '\\') || (path[0] == '/' && path[1] == '/'));
}

std::string DriveOf(const std::string& path) {
    if (path.empty() || path[0] != '/') return {};
    std::string best;
    for (const std::string& root : MountedDrives())
        if (root.size() > best.size() && path.compare(0, root.size(), root) == 0) best = root;
    return best;
}

bool IsDriveOk(const std::string& path) {
    // Has to come first, because "C:/x" does not start with a slash and would pass as a relative
    // path.
    if (IsWindowsDrivePath(path)) return false;
    if (path.empty() || path[0] != '/') return true;
    return !DriveOf(path).empty();
}

bool FindOnOtherDrives(std::string& path) {
    std::string rest;
    std::string drive;
    if (IsWindowsDrivePath(path)) {
        // "D:\Songs\a.mid" leaves "Songs/a.mid". The drive stays empty here, so no root is skipped
        // below.
        rest = path.substr(3);
        std::replace(rest.begin(), rest.end(), '\\', '/');
    } else {
        drive = DriveOf(path);
        if (drive.empty()) return false;
        rest = path.substr(drive.size());
    }
    if (rest.empty()) return false;
    for (const std::string& root : MountedDrives()) {
        if (root == drive) continue;
        const std::string candidate = root + rest;
        if (FileExists(candidate)) {
            // The caller's path is written only on success.
            path = candidate;
            return true;
        }
    }
    return false;
}

} // namespace tv
