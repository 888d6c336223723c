// Test peers of the bank tests: running a command for its output, and the TimGM6mb SoundFont
// of its Debian package.
#pragma once
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

namespace tv::test {

inline std::string Run(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0)
        out.append(buffer.data(), n);
    return out;
}

// The path of TimGM6mb.sf2 from its Debian package, or empty.
inline std::string TimGm6mbPath() {
    std::istringstream files(Run("dpkg -L timgm6mb-soundfont 2>/dev/null"));
    for (std::string line; std::getline(files, line);)
        if (line.ends_with("/TimGM6mb.sf2") && std::filesystem::exists(line)) return line;
    return {};
}

inline bool HaveTool(const std::string& name) {
    return !Run("command -v " + name + " 2>/dev/null").empty();
}

} // namespace tv::test
