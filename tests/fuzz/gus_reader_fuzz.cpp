// Fuzz target: any bytes as a GUS patch through TGUSFile::ReadFile.
#include "banks/gus_reader.h"
#include "tests/support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = tv::test::FuzzInputFile("fuzz_gus_", data, size);
    if (path.empty()) return 0;
    tv::TSf2Riff bank;
    tv::TGUSFile gus;
    gus.ReadFile(path, bank);
    return 0;
}
