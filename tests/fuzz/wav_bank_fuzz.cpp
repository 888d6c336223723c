// Fuzz target: any bytes as a WAV file opened as a bank, built and listed.
#include "banks/sf2_riff.h"
#include "tests/fuzz/input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = tv::fuzz::InputFile("fuzz_wav", ".wav");
    if (!tv::fuzz::WriteInput(path, data, size)) return 0;
    auto bank = tv::TSf2Riff::Create(path, true, false);
    auto listed = tv::TSf2Riff::Create(path, false, true);
    return 0;
}
