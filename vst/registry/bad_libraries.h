// Plug-in libraries that failed their probe (crashed, exited, hung): kept in their own section
// of the settings file with the file's size and time and the reason, so that later scans skip
// them until the file changes.
#pragma once
#include <map>
#include <string>

namespace tv {

inline constexpr const char* kBadLibrariesSection = "VST bad libraries";

struct BadLibrary {
    std::string Stamp;  // the file's size and last-write time when it failed
    std::string Reason; // what it did to the probe
};

class TBadLibraries {
public:
    explicit TBadLibraries(std::string iniFileName) : iniFileName_(std::move(iniFileName)) {}

    // Reads the section; entries whose file is gone are left out.
    void Load();
    // The library failed before and its file is unchanged since.
    bool Unchanged(const std::string& path) const;
    // Remembers a failure (written at once); false when the settings file could not be written.
    bool Remember(const std::string& path, const std::string& reason);
    // A library that now passed its probe leaves the section.
    void Forget(const std::string& path);
    const std::map<std::string, BadLibrary>& All() const { return entries_; }

private:
    std::string iniFileName_;
    std::map<std::string, BadLibrary> entries_;
};

// "<size>:<last-write time in ns>" of a file, "" when it is missing.
std::string LibraryStamp(const std::string& path);

} // namespace tv
