// Fuzz target: any bytes as a GigaSampler bank through TGIGAFile.ReadFile.
#include "banks/gig_reader.h"
#include "tests/fuzz/dls_fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!tv::fuzz::WriteInput(data, size)) return 0;
    tv::TSf2Riff bank;
    tv::TGIGAFile().ReadFile(bank, tv::fuzz::InputPath());
    return 0;
}
