// A written MIDI file as midicsv lists it: one row of trimmed fields per line (track, tick,
// kind, then the kind's fields).
#pragma once
#include "tests/support/tool_run.h"

#include <sstream>
#include <string>
#include <vector>

namespace tv::test {

inline std::vector<std::vector<std::string>> MidicsvRows(const std::string& file) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(Run("midicsv '" + file + "'"));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, ',');) {
            const size_t start = field.find_first_not_of(' ');
            f.push_back(start == std::string::npos ? std::string() : field.substr(start));
        }
        rows.push_back(std::move(f));
    }
    return rows;
}

} // namespace tv::test
