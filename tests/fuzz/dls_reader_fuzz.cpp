// Fuzz target: any bytes as a DLS bank through TDLSFile.ReadFile and the bank building.
#include "banks/dls_reader.h"
#include "tests/fuzz/dls_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!tv::fuzz::WriteInput(data, size)) return 0;
    tv::TSf2Riff bank;
    tv::TSf2RawData raw;
    tv::TDLSFile().ReadFile(bank, tv::fuzz::InputPath(), raw);
    return 0;
}
