// Running a peer tool from a test: its standard output (the caller redirects standard error
// where it wants it), and whether a tool is installed.
#pragma once
#include <array>
#include <cstdio>
#include <memory>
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

inline bool HaveTool(const std::string& name) {
    return !Run("command -v " + name + " 2>/dev/null").empty();
}

} // namespace tv::test
