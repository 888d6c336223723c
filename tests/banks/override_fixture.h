// Small sound files for the override and sound-file manager tests: one preset per
// bank:program pair, named "P<bank>:<program>".
#pragma once
#include "tests/banks/bank_read.h"
#include "tests/support/sf2_builder.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tv::test {

inline std::string MakeBankFile(const std::string& path,
                                const std::vector<std::pair<int, int>>& numbers) {
    Sf2Builder b;
    b.samples = {{"Sine", 0, 20, 4, 16}};
    b.smplBytes = 128;
    b.instruments = {{"Inst", {Sf2Zone{{{53, 0}}}}}};
    for (auto [bank, program] : numbers)
        b.presets.push_back({"P" + std::to_string(bank) + ":" + std::to_string(program),
                             static_cast<uint16_t>(program),
                             static_cast<uint16_t>(bank),
                             {Sf2Zone{{{41, 0}}}}});
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFile(path, b.Build());
    return path;
}

} // namespace tv::test
