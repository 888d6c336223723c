// Small sound files for the manager and group-editor tests, written into a folder of the test's
// own, and the offscreen application both windows need.
#pragma once
#include "banks/generators.h"
#include "tests/banks_ui/offscreen_app.h"
#include "tests/support/sf2_builder.h"
#include "tests/support/temp_files.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace tv::test {

// A fresh folder under the temporary folder.
inline std::string FreshFolder(const std::string& name) {
    const std::string folder = TempPath(name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// A bank whose presets (name, bank, program) all play one short sample.
inline std::string WriteBank(const std::string& path,
                             const std::vector<std::tuple<std::string, int, int>>& presets) {
    Sf2Builder b;
    b.samples = {{"Tone", 0, 20, 4, 16}};
    b.instruments = {{"Tone", {Sf2Zone{{{gen::sampleID, 0}}}}}};
    for (const auto& [name, bank, program] : presets)
        b.presets.push_back(
            {name, uint16_t(program), uint16_t(bank), {Sf2Zone{{{gen::instrument, 0}}}}});
    WriteFile(path, b.Build());
    return path;
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace tv::test
