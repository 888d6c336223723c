// Test peers of the bank tests: running a command for its output, and the TimGM6mb SoundFont
// of its Debian package.
#pragma once
#include "tests/support/tool_run.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

namespace tv::test {

// The path of TimGM6mb.sf2 from its Debian package, or empty.
inline std::string TimGm6mbPath() {
    std::istringstream files(Run("dpkg -L timgm6mb-soundfont 2>/dev/null"));
    for (std::string line; std::getline(files, line);)
        if (line.ends_with("/TimGM6mb.sf2") && std::filesystem::exists(line)) return line;
    return {};
}

} // namespace tv::test
