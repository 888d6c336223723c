// Reading fixtures in the bank tests: bytes to a file in the test's temporary folder, then
// ReadSf2 and BuildPresets as the opening routine runs them.
#pragma once
#include "banks/sf2_reader.h"
#include "tests/support/riff_builder.h"
#include "tests/support/temp_files.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tv::test {

// Reads bytes written to a file named name; builds the objects when the read succeeded.
inline bool ReadBankBytes(TSf2Riff& bank, const Bytes& bytes, const std::string& name = "t.sf2") {
    const std::string path = TempPath(name);
    WriteFile(path, bytes);
    TSf2RawData raw;
    if (!ReadSf2(bank, path, raw)) return false;
    BuildPresets(bank, raw);
    return true;
}

} // namespace tv::test
