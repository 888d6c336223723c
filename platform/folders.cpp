/*
 * Works out the program's folders from environment variables and from the process's own link under
 * /proc. The paths are only put together here, so a folder may not exist until ForceDirectories is
 * called on it.
 */
#include "platform/folders.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace tv {
namespace {

std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::string EnvFolder(const char* name, const char* homeFallback) {
    const char* value = std::getenv(name);
    // A relative or empty value is ignored in favour of HOME, and without HOME of /tmp, which
    // gives for example "/tmp/.config/".
    if (value && *value == '/') return WithSlash(value);
    const char* home = std::getenv("HOME");
    return WithSlash(std::string(home && *home ? home : "/tmp") + homeFallback);
}

} // namespace

std::string ExecutableFolder() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "./";
    return WithSlash(exe.parent_path().string());
}

std::string UserDataFolder() {
    return EnvFolder("XDG_DATA_HOME", "/.local/share") + "Tonvale/";
}

std::string UserConfigFolder() {
    return EnvFolder("XDG_CONFIG_HOME", "/.config") + "Tonvale/";
}

std::string RegistryFileName() {
    return UserConfigFolder() + "registry.ini";
}

std::string SystemTempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    return WithSlash(tmp && *tmp ? tmp : "/tmp");
}

bool ForceDirectories(const std::string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The answer comes from this check because create_directories also returns false for a folder
    // that was already there.
    return std::filesystem::is_directory(folder, ec);
}

} // namespace tv
