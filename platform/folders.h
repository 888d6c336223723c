// Where the program finds its folders. Every folder is returned with a trailing "/".
#pragma once
#include <string>

namespace tv {

// The folder of the running executable.
std::string ExecutableFolder();
// The per-user data folder: $XDG_DATA_HOME (else ~/.local/share) + "/Tonvale/".
std::string UserDataFolder();
// The per-user configuration folder: $XDG_CONFIG_HOME (else ~/.config) + "/Tonvale/".
std::string UserConfigFolder();
// The INI file that stands in for the registry; sections are key paths ("Software\Tonvale").
std::string RegistryFileName();
// $TMPDIR, else "/tmp/".
std::string SystemTempFolder();

// Creates the folder and its parents; true when it exists afterwards.
bool ForceDirectories(const std::string& folder);

} // namespace tv
