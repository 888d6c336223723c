/*
 * Keeps a map of failed libraries in step with a section of the settings file, one "stamp;reason"
 * value per path. Load fills the map, Unchanged consults it alone, and Remember and Forget change
 * both map and file.
 */
#include "vst/registry/bad_libraries.h"

#include "platform/ini_file.h"
#include "vst/registry/registry_ini.h"

#include <filesystem>

namespace tv {

std::string LibraryStamp(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return {};
    const auto time = std::filesystem::last_write_time(path, ec);
    if (ec) return {};
    // Nanoseconds let two writes within one second give different stamps, as far as the file
    // system records them.
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
    return std::to_string(size) + ":" + std::to_string(ns);
}

void TBadLibraries::Load() {
    entries_.clear();
    MemIniFile ini(iniFileName_);
    for (auto& [key, value] : ini.ReadSectionValues(kBadLibrariesSection)) {
        // The first semicolon ends the stamp, which holds none itself, so the reason may contain
        // more.
        const std::size_t cut = value.find(';');
        if (cut == std::string::npos || LibraryStamp(key).empty()) continue;
        entries_[key] = {value.substr(0, cut), value.substr(cut + 1)};
    }
}

bool TBadLibraries::Unchanged(const std::string& path) const {
    const auto it = entries_.find(path);
    return it != entries_.end() && it->second.Stamp == LibraryStamp(path);
}

bool TBadLibraries::Remember(const std::string& path, const std::string& reason) {
    BadLibrary& entry = entries_[path];
    entry = {LibraryStamp(path), reason};
    return DirectIniFile(iniFileName_)
        .WriteString(kBadLibrariesSection, CleanRegistryText(path),
                     entry.Stamp + ";" + CleanRegistryText(reason));
}

void TBadLibraries::Forget(const std::string& path) {
    // An unknown path returns without touching the file.
    if (entries_.erase(path) == 0) return;
    DirectIniFile(iniFileName_).DeleteKey(kBadLibrariesSection, CleanRegistryText(path));
}

} // namespace tv
