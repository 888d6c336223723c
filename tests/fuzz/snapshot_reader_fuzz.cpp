// Fuzz target: any bytes as a snapshot file, read on top of an empty bank and again on top of
// the bank it names.
#include "banks/snapshot_reader.h"
#include "tests/fuzz/input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = tv::fuzz::InputFile("fuzz_snapshot", ".snap");
    if (!tv::fuzz::WriteInput(path, data, size)) return 0;
    tv::TSf2Riff bank;
    tv::ReadSnapshot(bank, path);
    tv::ReadSnapshot(bank, path);
    return 0;
}
