// The sample headers sf2dump lists for a bank file, for tests that compare what the editor saved.
#pragma once
#include "tests/support/tool_run.h"

#include <regex>
#include <string>
#include <vector>

namespace tv::test {

// One sample header as sf2dump lists it (positions in the file's sample pool).
struct DumpedSample {
    std::string name, type;
    long rate = 0, pitch = 0, correction = 0, start = 0, end = 0, loopStart = 0, loopEnd = 0;
};

inline std::vector<DumpedSample> DumpSamples(const std::string& file) {
    const std::string text = test::Run("sf2dump '" + file + "' 2>/dev/null");
    static const std::regex entry(
        R"(\t(.*) \(Depth: \d+, SampleRate: (\d+), Pitch: (\d+), Pitch Correction: (\d+)\n)"
        R"(\t\tStart: (\d+), End: (\d+), Start Loop: (\d+), End Loop: (\d+)\n)"
        R"(\t\tSample Type: (\w+) Sample)");
    std::vector<DumpedSample> list;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), entry);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        list.push_back({m[1], m[9], std::stol(m[2]), std::stol(m[3]), std::stol(m[4]),
                        std::stol(m[5]), std::stol(m[6]), std::stol(m[7]), std::stol(m[8])});
    }
    return list;
}

} // namespace tv::test
