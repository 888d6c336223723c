// Running a peer tool from a test: its standard output (the caller redirects standard error
// where it wants it), and whether a tool is installed.
#pragma once
#include <array>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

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

inline bool HaveTool(const std::string& name) {
    return !Run("command -v " + name + " 2>/dev/null").empty();
}

// The rows midicsv lists for a MIDI file, each cut into its fields without leading blanks
// (track, tick, kind, then the kind's values: channel, key, velocity for notes).
inline std::vector<std::vector<std::string>> MidicsvRows(const std::string& file) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(Run("midicsv '" + file + "'"));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string>& f = rows.emplace_back();
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, ',');)
            f.push_back(field.substr(std::min(field.find_first_not_of(' '), field.size())));
    }
    return rows;
}

} // namespace tv::test
