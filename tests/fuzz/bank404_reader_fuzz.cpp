// Fuzz target: any bytes as a ".404" bank through T404File::ReadFile.
#include "banks/bank404_reader.h"
#include "tests/support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = tv::test::FuzzInputFile("fuzz_404_", data, size);
    if (path.empty()) return 0;
    tv::TSf2Riff bank;
    tv::T404File reader;
    reader.ReadFile(path, bank);
    return 0;
}
