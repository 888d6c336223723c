// Drives of stored paths: the mount roots stand for drive letters. A path whose drive is
// gone is tried on the other mounted drives (songs and banks move between disks).
#pragma once
#include <string>
#include <vector>

namespace tv {

// The mount roots (each with a trailing "/"), read from the mount table on first use.
const std::vector<std::string>& MountedDrives();
// Replaces the list (tests, or a re-read after a device change).
void SetMountedDrives(std::vector<std::string> roots);

// "X:\..." or "X:/..." (written on Windows).
bool IsWindowsDrivePath(const std::string& path);
// "\\server\share..." or "//server/share...": taken as it is.
bool IsNetworkPath(const std::string& path);
// The longest mounted root a POSIX path lies under; empty when none (and for Windows forms).
std::string DriveOf(const std::string& path);
// A relative path counts as mounted; a Windows form never is; a POSIX path when under a root.
bool IsDriveOk(const std::string& path);
// The path's rest (drive removed, "\" turned into "/") under every other mounted root; the
// first existing file replaces the path.
bool FindOnOtherDrives(std::string& path);

} // namespace tv
